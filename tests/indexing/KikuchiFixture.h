// Shared by the Kikuchi-line tests: a generated pattern marked through the add, its model
// structure file, and a whole solve with the dialogs answered.
#pragma once
#include <string>

#include "common/RecordFile.h"
#include "indexing/KikuchiLines.h"
#include "indexing/KikuchiPatternCases.h"
#include "indexing/KikuchiSolve.h"
#include "pattern/PatternMouse.h"
#include "state/KikuchiListState.h"
#include "state/OptionsState.h"
#include "state/PictureState.h"
#include "support/ScriptedPlatform.h"

namespace qv::test {

inline void SetKikuchiCalibration(const KikuchiPatternCase& c) {
  CurrentPictureInfo = {};
  CurrentPictureInfo.InputFile.Name = c.Name;
  CurrentPictureInfo.InputFile.Ext = ".tif";
  CurrentPictureInfo.ScannerResolution = static_cast<float>(c.Resolution);
  CurrentPictureInfo.ExperimentalInfo.Llambda = c.Llambda;
  CurrentPictureInfo.ExperimentalInfo.LambdaA = c.Lambda;
  CurrentPictureInfo.ExperimentalInfo.CameraLength = c.Llambda / c.Lambda;
  CurrentPictureInfo.Size = {static_cast<int16_t>(c.Width), static_cast<int16_t>(c.Height)};
}

inline void SetKikuchiPatternData(const std::string& folder) {
  auto& x = CurrentPictureInfo.ExperimentalInfo;
  CurrentPictureInfo.EnvironmentFile.Path = folder;
  x.PhotoNumber = "7";
  x.MicroscopeType = "TEM";
  x.PatternType = 1;
  x.SampleName = "s";
  x.Location = "l";
  x.GoniometerTilt = 1;
  x.HolderTilt = 2;
}

// The calibration of a generated pattern, the beam and the three pairs added through the add.
inline void MarkPattern(const KikuchiPatternCase& c) {
  SetKikuchiCalibration(c);
  KikuchiList = {};
  KikuchiList.BeamX = static_cast<float>(c.Beam[0]);
  KikuchiList.BeamY = static_cast<float>(c.Beam[1]);
  KikuchiSettings = {};
  for (const auto& l : c.Lines) {
    DarkLineX1 = static_cast<int16_t>(l[0]);
    DarkLineY1 = static_cast<int16_t>(l[1]);
    DarkLineX2 = static_cast<int16_t>(l[2]);
    DarkLineY2 = static_cast<int16_t>(l[3]);
    BrightLineX1 = static_cast<int16_t>(l[4]);
    BrightLineY1 = static_cast<int16_t>(l[5]);
    BrightLineX2 = static_cast<int16_t>(l[6]);
    BrightLineY2 = static_cast<int16_t>(l[7]);
    DarkLineSelectedFlag = BrightLineSelectedFlag = true;
    CmdAddKikuchi();
  }
}

inline std::string WriteModel(const std::string& folder, const KikuchiPatternCase& c) {
  const std::string path = folder + c.Name + ".str";
  RecordWriter w(path);
  w.Write(std::string("Quorvane"));
  w.Write(std::string("1.0"));
  w.Write(std::string(c.Name));
  w.Write(static_cast<int16_t>(c.BravaisN), std::string(c.BravaisName));
  w.Write(c.Cell[0], c.Cell[1], c.Cell[2], c.Cell[3], c.Cell[4], c.Cell[5]);
  w.Write(static_cast<int16_t>(c.SpaceGroup), std::string("x"));
  w.Write(0);
  w.Commit();
  return path;
}

// Marks the case and solves it with every dialog answered; the matrices go to <folder>grain.orm.
inline void SolveCase(const KikuchiPatternCase& c, const std::string& folder, ScriptedPlatform& plat) {
  MarkPattern(c);
  SetKikuchiPatternData(folder);
  Drive_structure.clear();
  Path_structure.clear();
  plat.AnswerFile(WriteModel(folder, c));
  plat.AnswerMsgBox(MsgResult::Yes, "Do you want to continue ?");
  plat.AnswerFile(folder + "grain.orm");
  SolveKikuchiTriangle();
}

}  // namespace qv::test
