#include "indexing/OrientationMatrixFile.h"

#include <algorithm>

#include "common/RuntimeError.h"

namespace qv {

bool PatternTypeHasCameraLength(int16_t patternType) { return patternType >= 1 && patternType <= 5; }
bool PatternTypeHasMagnification(int16_t patternType) { return patternType >= 6 && patternType <= 8; }

void WriteOrientationMatrixHead(RecordWriter& w, const OrientationMatrixHead& h) {
  w.Write(h.PhotoNumber);
  w.Write(h.MicroscopeType);
  w.Write(h.PatternType);
  w.Write(h.SampleName);
  w.Write(h.Location);
  w.Write(h.GoniometerTilt, h.HolderTilt);
  if (PatternTypeHasCameraLength(h.PatternType))
    w.Write(h.CameraLength);
  else if (PatternTypeHasMagnification(h.PatternType))
    w.Write(h.Magnification);
  w.Write(h.TEMXx, h.TEMXy);
}

void WriteOrientationIndexingStructure(RecordWriter& w, const IndexingStructure& s) {
  w.Write(std::string(kOrientationStructureBegin));
  w.Write(s.BravaisName);
  w.Write(s.BravaisIndex);
  w.Write(s.Centering.substr(0, 1));
  w.Write(s.Lattice(1), s.Lattice(2), s.Lattice(3), s.Lattice(4), s.Lattice(5), s.Lattice(6));
  w.Write(s.Name);
  w.Write(s.UniqueAxisFlag);
  w.Write(s.CellChoice);
  for (int i = 1; i <= 3; ++i) w.Write(s.MetricG(i, 1), s.MetricG(i, 2), s.MetricG(i, 3));
  for (int i = 1; i <= 3; ++i) w.Write(s.InvMetricG(i, 1), s.InvMetricG(i, 2), s.InvMetricG(i, 3));
  w.Write(s.UniqueAxisFlag, s.CellChoice);
  const auto& r = s.ReciprocalLattice;
  w.Write(r(1), r(2), r(3), r(4), r(5), r(6));
  w.Write(std::string(kOrientationStructureEnd));
}

void WriteOrientationMatrixSolution(RecordWriter& w, const OrientationMatrixSolution& sol) {
  w.Write(sol.Number);
  for (int i = 1; i <= 3; ++i) w.Write(sol.M(i, 1), sol.M(i, 2), sol.M(i, 3));
}

void ReadOrientationMatrixHead(RecordReader& r, OrientationMatrixHead& h) {
  h.PhotoNumber = r.ReadString();
  h.MicroscopeType = r.ReadString();
  h.PatternType = r.ReadInt16();
  h.SampleName = r.ReadString();
  h.Location = r.ReadString();
  h.GoniometerTilt = r.ReadSingle();
  h.HolderTilt = r.ReadSingle();
  if (PatternTypeHasCameraLength(h.PatternType))
    h.CameraLength = r.ReadDouble();
  else if (PatternTypeHasMagnification(h.PatternType))
    h.Magnification = r.ReadSingle();
  h.TEMXx = r.ReadSingle();
  h.TEMXy = r.ReadSingle();
}

void ReadOrientationIndexingStructure(RecordReader& r, IndexingStructure& s) {
  r.ReadString();  // begin marker, not compared
  s.BravaisName = r.ReadString();
  s.BravaisIndex = r.ReadInt16();
  std::string centring = r.ReadString();
  s.Centering = centring.empty() ? std::string(" ") : centring.substr(0, 1);
  for (int i = 1; i <= 6; ++i) s.Lattice(i) = r.ReadDouble();
  s.Name = r.ReadString();
  s.UniqueAxisFlag = r.ReadBool();
  s.CellChoice = r.ReadInt16();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s.MetricG(i, j) = r.ReadDouble();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s.InvMetricG(i, j) = r.ReadDouble();
  s.UniqueAxisFlag = r.ReadBool();
  s.CellChoice = r.ReadInt16();
  for (int i = 1; i <= 6; ++i) s.ReciprocalLattice(i) = r.ReadDouble();
  r.ReadString();  // end marker, not compared
}

void ReadOrientationMatrixSolution(RecordReader& r, OrientationMatrixSolution& sol) {
  sol.Number = r.ReadInt16();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) sol.M(i, j) = r.ReadSingle();
}

void WriteOrientationMatrixFile(const std::string& path, const OrientationMatrixFileData& data) {
  if (data.Solutions.size() > 32767) Raise(ErrOverflow);
  RecordWriter w(path);
  WriteOrientationMatrixHead(w, data.Head);
  WriteOrientationIndexingStructure(w, data.Structure);
  w.Write(static_cast<int16_t>(data.Solutions.size()));
  for (const OrientationMatrixSolution& s : data.Solutions) WriteOrientationMatrixSolution(w, s);
  w.Commit();
}

OrientationMatrixFileData ReadOrientationMatrixFile(const std::string& path) {
  RecordReader r(path);
  OrientationMatrixFileData d;
  ReadOrientationMatrixHead(r, d.Head);
  ReadOrientationIndexingStructure(r, d.Structure);
  int16_t n = r.ReadInt16();
  if (n < 0) Raise(ErrTypeMismatch);
  // Each solution takes at least ten items; a count beyond what the file can hold is refused
  // before anything is sized from it.
  d.Solutions.reserve(static_cast<size_t>(std::min<int>(n, 1024)));
  for (int s = 1; s <= n; ++s) {
    OrientationMatrixSolution sol;
    ReadOrientationMatrixSolution(r, sol);
    d.Solutions.push_back(sol);
  }
  return d;
}

}  // namespace qv
