// Files written beside their target and renamed over it once complete.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/RecordFile.h"
#include "common/RuntimeError.h"
#include "support/ScriptedTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::ScriptedTest;

class AtomicFileTest : public ScriptedTest {
 protected:
  void TearDown() override {
    AtomicFileFault = nullptr;
    for (const auto& p : protectedPaths_) ::chmod(p.c_str(), 0755);  // so that the folder can be removed
    ScriptedTest::TearDown();
  }

  static void Put(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static bool TemporaryLeft(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().string().ends_with(".~tmp")) return true;
    return false;
  }
  // The classic number of the failure that `write` raised, 0 when it went through.
  static int FailureOf(const std::function<void()>& write) {
    try {
      write();
    } catch (const RuntimeError& e) {
      return e.Number();
    }
    return 0;
  }
  static void WriteWhole(const std::string& path, const std::string& text) {
    AtomicFile f(path);
    f.WriteText(text);
    f.Commit();
  }
  void Protect(const std::string& path, mode_t mode) {
    protectedPaths_.push_back(path);
    ::chmod(path.c_str(), mode);
  }

 private:
  std::vector<std::string> protectedPaths_;
};

TEST_F(AtomicFileTest, ReplacesTheOldFileOnlyOnCommitAndKeepsItsRights) {
  const std::string path = TempDir() + "a.dat";
  Put(path, "old");
  ::chmod(path.c_str(), 0640);
  // Small pieces, a piece larger than the write buffer, and small pieces again.
  std::string expected;
  {
    AtomicFile f(path);
    for (int i = 0; i < 5000; ++i) {
      const std::string piece = std::to_string(i) + ",";
      f.WriteText(piece);
      expected += piece;
    }
    const std::string big(300000, 'x');
    f.WriteText(big);
    expected += big;
    f.WriteText("end");
    expected += "end";
    EXPECT_EQ(Contents(path), "old");
    f.Commit();
  }
  EXPECT_EQ(Contents(path), expected);
  EXPECT_FALSE(TemporaryLeft(TempDir()));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A full disk, a quota, a refused folder or a failing device, whichever step it hits:
// the classic error, the old file whole and no temporary file left behind.
TEST_F(AtomicFileTest, FailuresLeaveTheOldFileWholeAndNoTemporaryFile) {
  struct Case {
    const char* step;
    int err;
    size_t length;  // small texts fail at the commit, large ones while writing
    int number;
  } cases[] = {
      {"write", ENOSPC, 10, ErrDiskFull},        {"write", ENOSPC, 1000000, ErrDiskFull},
      {"write", EDQUOT, 10, ErrDiskFull},        {"sync", ENOSPC, 10, ErrDiskFull},
      {"sync", EIO, 10, ErrDeviceIO},            {"open", EACCES, 10, ErrPermissionDenied},
      {"open", EROFS, 10, ErrPermissionDenied},  {"write", EIO, 1000000, ErrDeviceIO},
  };
  const std::string path = TempDir() + "keep.dat";
  Put(path, "old");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.err) + " " + std::to_string(c.length));
    AtomicFileFault = [&](std::string_view step) { return step == c.step ? c.err : 0; };
    EXPECT_EQ(FailureOf([&] { WriteWhole(path, std::string(c.length, 'n')); }), c.number);
    EXPECT_EQ(Contents(path), "old");
    EXPECT_FALSE(TemporaryLeft(TempDir()));
  }
  AtomicFileFault = nullptr;
  WriteWhole(path, "new");
  EXPECT_EQ(Contents(path), "new");
}

// A file that need not outlast a power cut is renamed into place without waiting for the
// disk (a failing sync is never reached); the others wait, as before.
TEST_F(AtomicFileTest, OnlyDurableFilesWaitForTheDisk) {
  const std::string path = TempDir() + "brief.dat";
  Put(path, "old");
  AtomicFileFault = [](std::string_view step) { return step == "sync" ? EIO : 0; };
  EXPECT_EQ(FailureOf([&] {
              AtomicFile f(path, true, true);
              f.WriteText("durable");
              f.Commit();
            }),
            ErrDeviceIO);
  EXPECT_EQ(Contents(path), "old");
  EXPECT_EQ(FailureOf([&] {
              AtomicFile f(path, true, false);
              f.WriteText(std::string(200000, 'b'));
              EXPECT_EQ(Contents(path), "old");  // nothing seen before the commit
              f.Commit();
            }),
            0);
  EXPECT_EQ(Contents(path), std::string(200000, 'b'));
  EXPECT_FALSE(TemporaryLeft(TempDir()));
}

TEST_F(AtomicFileTest, FolderThatIsNotThereOrIsTheTarget) {
  EXPECT_EQ(FailureOf([&] { WriteWhole(TempDir() + "no/such/folder/x.dat", "x"); }), ErrPathNotFound);
  fs::create_directory(TempDir() + "sub");
  EXPECT_EQ(FailureOf([&] { WriteWhole(TempDir() + "sub", "x"); }), ErrPathFileAccess);
  EXPECT_TRUE(fs::is_directory(TempDir() + "sub"));
  EXPECT_FALSE(TemporaryLeft(TempDir()));
}

TEST_F(AtomicFileTest, ReadOnlyFolderAndReadOnlyFileArePermissionDenied) {
  const std::string folder = TempDir() + "ro";
  fs::create_directory(folder);
  const std::string inFolder = folder + "/a.dat", protectedFile = TempDir() + "p.dat";
  Put(inFolder, "old");
  Put(protectedFile, "old");
  Protect(folder, 0555);
  Protect(protectedFile, 0444);
  if (::access(folder.c_str(), W_OK) == 0 || ::access(protectedFile.c_str(), W_OK) == 0)
    GTEST_SKIP() << "these rights write into read-only folders and files";
  for (const std::string& path : {inFolder, folder + "/new.dat", protectedFile}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FailureOf([&] { WriteWhole(path, "new"); }), ErrPermissionDenied);
  }
  EXPECT_EQ(Contents(inFolder), "old");
  EXPECT_EQ(Contents(protectedFile), "old");
  EXPECT_FALSE(fs::exists(folder + "/new.dat"));
  EXPECT_FALSE(TemporaryLeft(folder));
  EXPECT_FALSE(TemporaryLeft(TempDir()));
}

}  // namespace
}  // namespace qv
