// Base fixture: a fresh scripted platform per test, checked for unused answers at the end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScriptedPlatform.h"

namespace qv::test {

class ScriptedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A fresh, empty folder for this test's files; removed afterwards. Ends in "/".
  std::string TempDir();

  ScriptedPlatform plat;

 private:
  std::filesystem::path tempDir_;
};

}  // namespace qv::test
