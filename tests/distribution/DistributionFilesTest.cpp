// Distribution files written from the compare memories and read back into them, X-ray scans
// converted to Q, the ".chi" export and the direct-space file.
#include <gtest/gtest.h>

#include <cmath>

#include "MemoryFixture.h"

namespace qv::test {
namespace {

class DistributionFilesTest : public MemoryTest {
 protected:
  void Load(int16_t m, const std::string& file) {
    DistributionInputFileName = file;
    Load_kIToCompareMemory(m);
  }
};

TEST_F(DistributionFilesTest, CompareFileHeaderAndRoundTrip) {
  Copy("Gross");
  const std::string file = TempDir() + "Sample7_k-Gross.dat";
  SavekIComp(1, file);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), static_cast<size_t>(Rdim) + 8);
  EXPECT_EQ(lines[0], "\"" + DistributionVersionLine() + "\"");
  EXPECT_EQ(lines[0].substr(0, 12), "\"[Quorvane_V");
  EXPECT_EQ(lines[1].substr(0, 9), "\"[Date : ");
  EXPECT_EQ(lines[2], "\"[File : " + file + "]\"");
  EXPECT_EQ(lines[3], "\"[Source = TEM]\"");
  EXPECT_EQ(lines[4], "\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"");
  EXPECT_EQ(lines[5], "\"[Number of columns = 3]\"");
  EXPECT_EQ(lines[6], "\"[Number of lines = 100 ]\"");
  EXPECT_EQ(lines[7], "\" k\",\"Gross\",\" Standard Deviation\"");
  EXPECT_EQ(lines[8].find('"'), std::string::npos);

  // Read back into a new memory: the same points, the bare file name, and the kind the
  // intensity column's title gives.
  Load(2, file);
  ASSERT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryTitle(2), "Sample7_k-Gross");
  EXPECT_EQ(MemoryName(2), "Gross");
  EXPECT_EQ(MemoryProperties(2).Legend, "Mem-2: Sample7_k-Gross");
  // Saved again, it proposes the file's own name and writes the same title record.
  bool unexpected = true;
  EXPECT_EQ(CompareFileName(2, &unexpected), "Sample7_k-Gross.dat");
  EXPECT_FALSE(unexpected);
  const std::string again = TempDir() + "again.dat";
  SavekIComp(2, again);
  EXPECT_EQ(Lines(again)[7], "\" k\",\"Gross\",\" Standard Deviation\"");
  ASSERT_EQ(NPointsInMemory(2), NPointsInMemory(1));
  for (long i = 1; i <= Rdim; ++i) {
    EXPECT_NEAR(CompareX(i, 2), CompareX(i, 1), 1e-13 * CompareX(i, 1));
    EXPECT_NEAR(CompareI(i, 2), CompareI(i, 1), 1e-13 * CompareI(i, 1));
    EXPECT_NEAR(CompareSigma(i, 2), CompareSigma(i, 1), 1e-13 * CompareSigma(i, 1));
  }
  EXPECT_EQ(MemoryMax(2), MemoryMax(1));
  // And over memory 1 (replaced: its legend without the kind).
  Load(1, file);
  EXPECT_EQ(NCompareMemories, 2);
  EXPECT_EQ(MemoryProperties(1).Legend, "Mem-1: Sample7_k-Gross");
  EXPECT_EQ(Path_distribution, TempDir());
}

TEST_F(DistributionFilesTest, EmptyMemoryWritesHeaderAndTitleOnly) {
  VbArray<double> none(1, 1);
  ASSERT_TRUE(LoadArrayToMemory(1, 0, none, "Nothing", "Net"));
  const std::string file = TempDir() + "e.dat";
  SavekIComp(1, file);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6], "\"[Number of lines = 0 ]\"");
}

TEST_F(DistributionFilesTest, SuffixByKind) {
  FAvSqProperties.Legend = "Fe3O4_JS-FH";
  FSqAvProperties.Legend = "";
  // The program's own kinds, as the copies, the computed arrays, the loads and the sector
  // display store them.
  const std::pair<const char*, const char*> cases[] = {
      {"Gross", "_k-Gross.dat"},
      {"Background", "_k-BKG.dat"},
      {"StructFactor", "_k-StructFact.dat"},
      {"Structure Factor", "_k-StructFact.dat"},
      {"fAvSq", "_k-fAvSq_JS-FH.dat"},
      {"fSqAv", "_k-fSqAv_W-K.dat"},
      {"Sector_2", "Sector_2.dat"},
      {" Sector_3 [90.0-135.0] NP=1234", "Sector_3.dat"},
      {"Max Of Rings", "_k-MaxOfRings.dat"},
      {"DirectBeam Correction", "_k-DirectBeamCorrection.dat"},
      {"Qi(Q)", "_k-QiQ.dat"},
      {"Qi(Q)Prime", "_k-QiQPrime.dat"},
      {"BaseLine Correction", "_k-BaseLine.dat"},
      {"Modelled", "_k-Modelled.dat"},
      {"XRD Theta", "_k-XRDTheta.dat"},
      {"XRD 2Theta", "_k-XRD2Theta.dat"},
      {"Double scattered component", "_k-DoubleScattered.dat"},
      // Derived data the program names itself: no question before the dialog.
      {"MathResult", "_k-DerivedData.dat"},
      {"", "_k-DerivedData.dat"},
      {"Empty", "_k-DerivedData.dat"},
      {"Gross Subtracted 2.5", "_k-DerivedData.dat"},
      {"Net Windowed ", "_k-DerivedData.dat"},
      {"Gross3 Poly", "_k-DerivedData.dat"},
      {"Gross <= FT ", "_k-DerivedData.dat"},
  };
  for (const auto& [kind, suffix] : cases) {
    bool unexpected = true;
    EXPECT_EQ(CompareFileSuffix(kind, &unexpected), suffix) << kind;
    EXPECT_FALSE(unexpected) << kind;
  }
  // A kind that is not the program's (a file written elsewhere): the derived name, told.
  for (const char* kind : {"sector_2", "Gross ", "Intensity", "Counts Subtracted x"}) {
    bool unexpected = false;
    EXPECT_EQ(CompareFileSuffix(kind, &unexpected), "_k-DerivedData.dat") << kind;
    EXPECT_TRUE(unexpected) << kind;
  }
}

TEST_F(DistributionFilesTest, SaveNameRules) {
  struct Case {
    const char* confirmed;
    const char* result;
    bool reopen;
    const char* message;
  };
  const Case cases[] = {
      {"/d/abc.dat.dat", "/d/abc.dat", false, nullptr},
      {"/d/abc.DAT", "/d/abc.DAT", false, nullptr},
      {"/d/abc.txt", "/d/abc.dat", true, "DAT can only be accepted here as extension => extension modified to DAT"},
      {"/d/a.b.dat", "/d/a_b.dat", true,
       "A dot can only be used to separate Extension in the Filename. Please correct!\r\n/d/a.b.dat was not saved. "
       "The Save dialog opens again with /d/a_b.dat."},
      {"/d/S_Times_2.5.dat", "/d/S_Times_2p5.dat", true,
       "A dot can only be used to separate Extension in the Filename. Please correct!\r\n/d/S_Times_2.5.dat was not "
       "saved. The Save dialog opens again with /d/S_Times_2p5.dat."},
      {"/e/other/x", "/e/other/x.dat", true, "DAT can only be accepted"},
  };
  // The rules name the file; the folder of the settings follows only a file written.
  Drive_distribution.clear();
  Path_distribution = "/settled/";
  for (const Case& c : cases) {
    plat.messages.clear();
    if (c.message) plat.AnswerMsgBox(MsgResult::OK, c.message);
    bool reopen = !c.reopen;
    EXPECT_EQ(ApplySaveNameRules(c.confirmed, ".dat", "DAT can only be accepted here as extension => extension "
                                 "modified to DAT", &reopen),
              c.result)
        << c.confirmed;
    EXPECT_EQ(reopen, c.reopen) << c.confirmed;
    ASSERT_EQ(plat.messages.size(), c.message ? 1u : 0u) << c.confirmed;
    if (c.message && std::string(c.message).find("\r\n") != std::string::npos) {
      EXPECT_EQ(plat.messages[0], c.message);
    }
  }
  EXPECT_EQ(Path_distribution, "/settled/");
}

TEST_F(DistributionFilesTest, TwoColumnsAngstromAndExtraHeaderLines) {
  Copy("Gross");  // memory 1 holds standard deviations
  const std::string file = TempDir() + "two.dat";
  Write(file,
        "\"[Quorvane_V1.0.0]\"\r\n\"[Date : x]\"\r\n\"[File : y]\"\r\n\"[Source = TEM]\"\r\n"
        "\"[X-axis_type = k {=1/d} [1/Angstrom]]\"\r\n\"[Number of columns = 2]\"\r\n\"[Something else]\"\r\n"
        "\"[Number of lines = 3 ]\"\r\n\"1\",\"2\"\r\n0.25,10\r\n.5,20\r\n1E-01,-5\r\n");
  Load(1, file);
  ASSERT_EQ(NPointsInMemory(1), 3);
  EXPECT_NEAR(CompareX(1, 1), 15.70796, 1e-5);
  EXPECT_EQ(CompareX(1, 1), 0.25 * static_cast<double>(static_cast<float>(62.8318530717958)));
  EXPECT_EQ(CompareI(2, 1), 20);
  for (long i = 1; i <= 3; ++i) EXPECT_EQ(CompareSigma(i, 1), 0);
  EXPECT_EQ(CompareI(4, 1), 0);  // points above the count are cleared
  EXPECT_EQ(MemoryMax(1), 20);
  EXPECT_EQ(MemoryMin(1), -5);
}

TEST_F(DistributionFilesTest, RefusedAndDamagedFilesChangeNoMemory) {
  Copy("Gross");
  Copy("Gross");
  const Snapshot one = Take(1), two = Take(2);
  const std::string head =
      "\"[Quorvane_V1.0.0]\"\r\n\"[Date : x]\"\r\n\"[File : y]\"\r\n\"[Source = TEM]\"\r\n"
      "\"[X-axis_type = k {=2*Pi/d} [1/nm]]\"\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // the message contains it
    const char* name = "bad.dat";
  };
  // A file of another program is named whole, with how it begins and what loads here; a .chi
  // file (which this program writes for others) is told so.
  const std::string loads =
      "\r\nA compare memory loads the distribution files Quorvane saves (menu 'File' 'Save Distribution Data'), which "
      "begin with \"[Quorvane_V\", and X-ray scans, which begin with \"[Source = XRD]\".";
  const Case cases[] = {
      {"not ours", "Hello\r\n",
       "File : " + TempDir() + "bad.dat\r\nIt is not a Quorvane distribution file: it begins with \"Hello\"." + loads +
           "\r\nAn X-ray scan has four header lines"},
      {"a .chi file", "can.chi\r\n#### start data\r\nQ[1/nm] Counts Std-dev\r\n1 2 3\r\n",
       "File : " + TempDir() + "can.chi\r\nIt is not a Quorvane distribution file: it begins with \"can.chi\"." + loads +
           "\r\nA .chi file (menu 'File' 'Save Distribution from Memory-1 in .chi format') is written for other "
           "programs and is not read back: load the distribution's own file.\r\nAn X-ray scan has four header lines",
       "can.chi"},
      {"four columns", head + "\"[Number of columns = 4]\"\r\n", "Unexpected number of data columns. => Disregard file."},
      {"truncated", head + "\"[Number of columns = 3]\"\r\n\"[Number of lines = 5 ]\"\r\n\"t\"\r\n1,2,3\r\n4,5,6\r\n",
       "The file ends before the last of its points: it ends at line 10 with 2 of its 5 points.\r\n=> Disregard file."},
      {"garbled", head + "\"[Number of columns = 2]\"\r\n\"[Number of lines = 2 ]\"\r\n\"t\"\r\n1,2\r\n1,x\r\n",
       "line 10 holds \"x\" where a number is expected: 1,x\r\n=> Disregard file."},
      {"short point", head + "\"[Number of columns = 3]\"\r\n\"[Number of lines = 2 ]\"\r\n\"t\"\r\n1,2,3\r\n\r\n4,5\r\n",
       "line 11 holds 2 of the 3 numbers of a point: 4,5\r\n=> Disregard file."},
      {"no count", head + "\"[Number of columns = 2]\"\r\n", "The file ends at line 6, within its header."},
      {"negative count", head + "\"[Number of columns = 2]\"\r\n\"[Number of lines = -3 ]\"\r\n\"t\"\r\n",
       "Invalid number of lines"},
      {"pixels", "\"[Quorvane_V1.0.0]\"\r\n\"a\"\r\n\"b\"\r\n\"c\"\r\n\"[X-axis_type = R [pixels]]\"\r\n"
                 "\"[Number of columns = 2]\"\r\n\"R\",\"I\"\r\n1,2\r\n",
       "Unexpected number of data columns"},
      {"lambda 0", "\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 0]\"\r\n10,0.02,90,\"t\"\r\n",
       "Invalid XRDLambdaA in X-ray data file, line 3: XRDLambdaA=0\r\n=> Disregard file."},
      {"lambda -1.5", "\"[Source = XRD]\"\r\n\"[X-axis_type = None]\"\r\n\"[Lambda = -1.5]\"\r\n",
       "Invalid XRDLambdaA in X-ray data file, line 3: XRDLambdaA=-1.5\r\n=> Disregard file."},
      {"axis", "\"[Source = XRD]\"\r\n\"[X-axis type = Q]\"\r\n",
       "File : " + TempDir() + "bad.dat\r\nInvalid data format or line sequence in X-ray data file, line 2: "
       "\"[X-axis type = Q]\"\r\nLine 2 of an X-ray scan names its angle scale: \"[X-axis type = 2Theta]\", "
       "\"[X-axis type = Theta]\" or \"[X-axis type = None]\".\r\n=> Disregard file."},
      {"no lambda", "\"[Source = XRD]\"\r\n\"[X-axis_type = 2Theta]\"\r\n\"Si\"\r\n10 5\r\n",
       "Invalid data format or line sequence in X-ray data file, line 3: \"Si\"\r\nLine 3 of an X-ray scan gives its "
       "wavelength [Angstrom]: \"[Lambda = 1.5406]\".\r\n=> Disregard file."},
      {"header only", "\"[Source = XRD]\"\r\n", "The file ends at line 1, within its header.\r\n=> Disregard file."},
      {"step 0", "\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 1.5406]\"\r\n10,0,90,\"t\"\r\n",
       "Invalid scan in X-ray data file, line 4: start=10, step=0, end=90\r\n=> Disregard file."},
      {"no title", "\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 1.5406]\"\r\n10,0.5,90\r\n",
       "line 4 holds 3 items where the start angle, the step, the end angle and the title are expected: 10,0.5,90"},
      {"one column", "\"[Source = XRD]\"\r\n\"[X-axis type = 2Theta]\"\r\n\"[Lambda = 1.5406]\"\r\n\"t\"\r\n10 5\r\n"
                     "10.5\r\n",
       "line 6 holds one item where the angle and the intensity are expected: 10.5\r\n=> Disregard file."},
  };
  for (const Case& c : cases) {
    const std::string file = TempDir() + c.name;
    Write(file, c.text);
    for (int16_t m : {1, 3}) {  // over a memory in use and into the next one
      if (std::string(c.what) == "pixels") plat.AnswerMsgBox(MsgResult::OK, "Unexpected X-axis type");
      plat.AnswerMsgBox(MsgResult::OK, c.message);
      Load(m, file);
    }
    EXPECT_EQ(NCompareMemories, 2) << c.what;
    EXPECT_FALSE(plat.SawMessage("Inform program developer")) << c.what;
    EXPECT_TRUE(Take(1) == one) << c.what;
    EXPECT_TRUE(Take(2) == two) << c.what;
  }
}

TEST_F(DistributionFilesTest, ValuesThatDoNotFitRefuseTheFileByLine) {
  Copy("Gross");
  const Snapshot one = Take(1);
  const std::string xrd = "\"[Source = XRD]\"\r\n\"[X-axis type = 2Theta]\"\r\n\"[Lambda = 1.5406]\"\r\n\"T\"\r\n";
  const std::string ours =
      "\"[Quorvane_V1.0.0]\"\r\n\"[Date : x]\"\r\n\"[File : y]\"\r\n\"[Source = TEM]\"\r\n"
      "\"[X-axis_type = k {=1/d} [1/Angstrom]]\"\r\n\"[Number of columns = 2]\"\r\n\"[Number of lines = 2 ]\"\r\n"
      "\"1\",\"2\"\r\n";
  const struct {
    std::string text, message;
  } cases[] = {
      {xrd + "10,100\r\n3.5E38,50\r\n", "line 6 holds a value that does not fit: 3.5E38,50"},
      {xrd + "170,1E308\r\n", "line 5 holds a value that does not fit: 170,1E308"},  // I times 1 + tan^2
      {"\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 1.5406]\"\r\n10,0.02,10.02,\"t\"\r\n5\r\n"
       "1.79E308\r\n",
       "line 6 holds a value that does not fit: 1.79E308"},
      {ours + "0.25,10\r\n1E307,20\r\n", "line 10 holds a value that does not fit: 1E307,20"},
  };
  const std::string file = TempDir() + "unfit.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Write(file, c.text);
    plat.AnswerMsgBox(MsgResult::OK, "File : " + file + "\r\n" + c.message + "\r\n=> Disregard file.");
    Load(2, file);
    EXPECT_EQ(NCompareMemories, 1);
    EXPECT_TRUE(Take(1) == one);
  }
}

TEST_F(DistributionFilesTest, XRayScanIsConvertedToQ) {
  std::string text = "\"[Source = XRD]\"\r\n\"[X-axis type = None]\"\r\n\"[Lambda = 1.5406]\"\r\n10,0.02,90,\"Quartz\"\r\n";
  for (int i = 0; i < 4001; ++i) text += "100\r\n";
  const std::string file = TempDir() + "xrd.dat";
  Write(file, text);
  Load(1, file);
  ASSERT_EQ(NCompareMemories, 1);
  ASSERT_EQ(NPointsInMemory(1), 4001);
  EXPECT_EQ(MemoryTitle(1), "Quartz");
  EXPECT_EQ(MemoryName(1), "XRD 2Theta");
  const double expectedX = 125.6637061435916 * std::sin(5 * 3.14159265358979 / 180) / static_cast<double>(1.5406f);
  EXPECT_NEAR(CompareX(1, 1), 7.1091, 5e-5);
  EXPECT_NEAR(CompareX(1, 1), expectedX, 1e-12);
  EXPECT_NEAR(CompareI(1, 1), 100 * 1.00765, 1e-3);
  EXPECT_NEAR(CompareX(4001, 1), 125.6637061435916 * std::sin(45 * 3.14159265358979 / 180) / 1.5406, 1e-4);
  EXPECT_NEAR(CompareI(4001, 1), 200, 1e-3);  // 1 + tan^2 45 deg

  // A file one intensity short is refused as damaged; memory 1 stays.
  text.resize(text.size() - 5);
  Write(file, text);
  plat.AnswerMsgBox(MsgResult::OK, "File : " + file + "\r\nThe file ends before the last of its points: it ends at line "
                                    "4004 with 4000 of its 4001 points.\r\n=> Disregard file.");
  Load(1, file);
  EXPECT_EQ(NPointsInMemory(1), 4001);
}

TEST_F(DistributionFilesTest, XRayAnglePairsAreRead) {
  const std::string file = TempDir() + "theta.dat";
  Write(file, "\"[Source = XRD]\"\r\n\"[X-axis type = Theta]\"\r\n\"[Lambda = 1.5406]\"\r\n\"Th\"\r\n5,100\r\n10,50\r\n");
  Load(1, file);
  ASSERT_EQ(NPointsInMemory(1), 2);
  EXPECT_EQ(MemoryName(1), "XRD Theta");
  EXPECT_NEAR(CompareX(1, 1), 7.1091, 5e-5);
  EXPECT_NEAR(CompareI(2, 1), 50 * (1 + std::pow(std::tan(10 * 3.14159265358979 / 180), 2)), 1e-9);
  Write(file, "\"[Source = XRD]\"\r\n\"[X-axis type = 2Theta]\"\r\n\"[Lambda = 1.5406]\"\r\n\"T2\"\r\n10,100\r\n");
  Load(1, file);
  ASSERT_EQ(NPointsInMemory(1), 1);
  EXPECT_EQ(MemoryName(1), "XRD 2Theta");
  EXPECT_NEAR(CompareX(1, 1), 7.1091, 5e-5);
}

// Scans as other programs and this one write them: every line end, the angle line spelt with a
// blank or, as in this program's own files, with an underscore, and blank lines (empty or of
// blanks and tabs) anywhere among the data read past; a comment line anywhere among them is
// refused naming its line. Each scan reads as the same scan without them.
TEST_F(DistributionFilesTest, ScansReadBlankLinesAndEitherSpellingAndNameTheLineOfARefusal) {
  const std::string file = TempDir() + "scan.dat";
  const std::string noneData[] = {"100", "120", "90.5", "80", "75"};
  const std::string pairData[] = {"10.0 100", "10.5\t120", "11.0, 90.5", "11.5 80", "12.0 75"};
  for (const char* axis : {"2Theta", "Theta", "None"}) {
    const bool none = std::string(axis) == "None";
    const std::string head4 = none ? "10,0.5,12,\"Si\"" : "\"Si\"";
    const auto text = [&](const std::string& spelling, const std::string& eol, const std::vector<std::string>& data) {
      std::string t = "\"[Source = XRD]\"" + eol + "\"[X-axis" + spelling + "type = " + axis + "]\"" + eol +
                      "\"[Lambda = 1.5406]\"" + eol + head4 + eol;
      for (const std::string& l : data) t += l + eol;
      return t;
    };
    const std::vector<std::string> data(none ? std::begin(noneData) : std::begin(pairData),
                                        none ? std::end(noneData) : std::end(pairData));
    Write(file, text(" ", "\r\n", data));
    Load(1, file);
    ASSERT_EQ(NPointsInMemory(1), 5) << axis;
    const Snapshot clean = Take(1);
    MultiCompClear();
    for (const char* spelling : {" ", "_"})
      for (const char* eol : {"\r\n", "\n", "\r"})
        for (size_t at = 0; at <= data.size(); ++at) {  // before data line `at` (at the end: after the last)
          SCOPED_TRACE(std::string(axis) + " X-axis" + spelling + "type, blank lines before data line " +
                       std::to_string(at) + ", line end " + (eol[0] == '\n' ? "LF" : eol[1] ? "CRLF" : "CR"));
          std::vector<std::string> blank = data;
          blank.insert(blank.begin() + static_cast<long>(at), {"", " \t ", ""});
          Write(file, text(spelling, eol, blank));
          plat.messages.clear();
          Load(1, file);
          EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
          ASSERT_EQ(NCompareMemories, 1);
          EXPECT_TRUE(Take(1) == clean);
          if (at == data.size()) continue;
          // A comment line in the same place: refused by its line, the memory as it was.
          std::vector<std::string> comment = data;
          comment.insert(comment.begin() + static_cast<long>(at), "# scan 7");
          Write(file, text(spelling, eol, comment));
          const std::string refusal = "File : " + file + "\r\nline " + std::to_string(5 + at) +
                                      " holds \"#\" where a number is expected: # scan 7\r\n=> Disregard file.";
          plat.AnswerMsgBox(MsgResult::OK, refusal);
          plat.messages.clear();
          Load(1, file);
          EXPECT_EQ(plat.messages, std::vector<std::string>{refusal});
          EXPECT_TRUE(Take(1) == clean);
          MultiCompClear();
        }
  }
}

TEST_F(DistributionFilesTest, AddingWithoutCalibrationIsRefusedReplacingIsNot) {
  Copy("Gross");
  const std::string file = TempDir() + "m.dat";
  SavekIComp(1, file);
  R_to_QConst = 0;
  plat.AnswerMsgBox(MsgResult::OK, "First you must fill in Scanner Resolution");
  Load(2, file);
  EXPECT_EQ(NCompareMemories, 1);
  Load(1, file);
  EXPECT_EQ(MemoryTitle(1), "m");
  CalcScatteringAxes();
}

TEST_F(DistributionFilesTest, ChiFileReadsBackAsColumns) {
  VbArray<double> a(1, 3);
  a(1) = 300;
  a(2) = -3;
  a(3) = 0.5;
  ASSERT_TRUE(LoadArrayToMemory(1, 3, a, "Sample7", "Gross"));
  CompareSigma(1, 1) = 17.3;
  const std::string file = TempDir() + "x.chi";
  SaveOstrel(file);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "#### start data");
  EXPECT_EQ(lines[1], "Q[1/nm] Counts Std-dev");
  // Read by plain stream extraction, as column readers do.
  for (int i = 1; i <= 3; ++i) {
    std::istringstream in(lines[static_cast<size_t>(i) + 1]);
    double q = 0, c = 0, s = -1;
    ASSERT_TRUE(in >> q >> c >> s) << lines[static_cast<size_t>(i) + 1];
    EXPECT_NEAR(q, CompareX(i, 1), 1e-13 * q);
    EXPECT_EQ(c, CompareI(i, 1));
    EXPECT_EQ(s, CompareSigma(i, 1));
  }
  EXPECT_EQ(lines[3].substr(lines[3].find(' ', 1)), " -3  0");
}

TEST_F(DistributionFilesTest, FloorToDecimalsKeepsExactDecimals) {
  const std::tuple<double, int, double> cases[] = {
      {0.57, 3, 0.57},      {1.23456, 3, 1.234},   {-1.23456, 3, -1.235}, {0.0123456, 4, 0.0123},
      {-0.0015, 3, -0.002}, {4.0, 4, 4.0},         {0.001, 4, 0.001},     {2.675, 3, 2.675},
  };
  for (const auto& [v, k, r] : cases) EXPECT_EQ(FloorToDecimals(v, k), r) << v;
}

TEST_F(DistributionFilesTest, DirectSpaceFileLayout) {
  for (int m = 1; m <= kDSMemories; ++m) {
    DSMemoryNames(m) = "";
    DSMemoryDescriptions(m) = "";
    for (long i = 1; i <= kDSPoints; ++i) {
      DSMemoryR(i, m) = 0.001 * static_cast<double>(i);
      DSMemoryValues(i, m) = 0;
    }
  }
  DSMemoryNames(1) = "Sample7";
  DSMemoryDescriptions(1) = " Pair-correlation ";
  DSMemoryDescriptions(6) = "Empty";
  DSMemoryValues(1, 1) = 1.23456;
  DSMemoryValues(1, 2) = -1.23456;
  DSMemoryValues(2, 3) = 0.57;
  const std::string file = TempDir() + "Sample7_DS.dat";
  SaveDS(file);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 4008u);
  EXPECT_EQ(lines[2], "\"[File : " + file + "]\"");
  EXPECT_EQ(lines[4], "\"[X-axis_type = Atomic Distance (R) [nm]]\"");
  EXPECT_EQ(lines[5], "\"[Number of columns = 6]\"");
  EXPECT_EQ(lines[6], "\"[Number of lines = 4000 ]\"");
  EXPECT_EQ(lines[7], "\" R \",\"Sample7 Pair-correlation \",\"\",\"\",\"\",\"\",\"Empty\"");
  EXPECT_EQ(lines[8], "0.001,1.234,-1.235,0,0,0,0");
  EXPECT_EQ(lines[9], "0.002,0,0,0.57,0,0,0");
  EXPECT_EQ(lines[4007], "4,0,0,0,0,0,0");

  // The reader of the distribution files does not take it.
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected X-axis type");
  plat.AnswerMsgBox(MsgResult::OK, "Unexpected number of data columns");
  DistributionInputFileName = file;
  Load_kIToCompareMemory(1);
  EXPECT_EQ(NCompareMemories, 0);
}

}  // namespace
}  // namespace qv::test
