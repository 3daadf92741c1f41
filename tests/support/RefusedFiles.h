// Files a reader must refuse, and the check that each one chosen in its dialog is refused in
// words and leaves what `kept` checks (the folder of the settings, the work) as it was.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/ScriptedPlatform.h"

namespace qv::test {

// What a refused file is, and its full name.
using RefusedFile = std::pair<std::string, std::string>;

// In `folder`: each of `contents` (what it is, its bytes) under "refused<n><ext>", then `whole`
// cut after each of `cuts` bytes, then a folder named "folder<ext>"; after the files of `first`.
inline std::vector<RefusedFile> RefusedFiles(const std::string& folder, const std::string& ext,
                                             const std::vector<RefusedFile>& contents, const std::string& whole,
                                             const std::vector<size_t>& cuts, std::vector<RefusedFile> first = {}) {
  std::vector<RefusedFile> all = contents;
  for (size_t cut : cuts) all.emplace_back("cut after " + std::to_string(cut) + " bytes", whole.substr(0, cut));
  std::vector<RefusedFile> files = std::move(first);
  for (const auto& [name, content] : all) {
    const std::string path = folder + "refused" + std::to_string(files.size()) + ext;
    std::ofstream(path, std::ios::binary) << content;
    files.emplace_back(name, path);
  }
  files.emplace_back("a folder", folder + "folder" + ext);
  std::filesystem::create_directories(files.back().second);
  return files;
}

// Each file answered to the dialog `title` of `command` (the messages that follow answered as
// the platform does unasked): refused with a word, and `kept` checks what stays.
inline void ExpectEachRefused(ScriptedPlatform& plat, const std::vector<RefusedFile>& files, int filterIndex,
                              const std::string& title, const std::function<void()>& command,
                              const std::function<void()>& kept) {
  for (const auto& [name, path] : files) {
    SCOPED_TRACE(name);
    plat.messages.clear();
    plat.AnswerFile(path, filterIndex, title);
    plat.answerUnscripted = true;
    command();
    plat.answerUnscripted = false;
    EXPECT_FALSE(plat.messages.empty()) << "refused without a word";
    kept();
  }
}

}  // namespace qv::test
