// Core reaches the windows through services that the program installs at its start; a
// service left unset is skipped without a word, so a window's part of a road would simply be
// missing. After the program's own start, every service is installed, but those named here
// with the reason they may stay empty.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramStores.h"
#include "app/QtApplication.h"
#include "app/ShellFixture.h"
#include "chart/frmChart.h"
#include "common/FieldWalk.h"
#include "common/StoreText.h"
#include "pattern/FrmSAED.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"

namespace qv::test {
namespace {

// The place of a member among the fields of its record.
template <class R, class M>
int FieldIndex(R& record, M R::*member) {
  int i = 0, found = -1;
  ForEachField(record, [&](auto& field) {
    if (static_cast<const void*>(&field) == static_cast<const void*>(&(record.*member))) found = i;
    ++i;
  });
  return found;
}

// The empty services of a store's text: -1 for a service of its own ("none"), else the
// places of the empty fields of a record ("{set,none,...,}").
std::vector<int> EmptyPlaces(const std::string& text) {
  if (text == "none") return {-1};
  std::vector<int> places;
  if (text.empty() || text.front() != '{') return places;
  int depth = 0, field = 0;
  std::string item;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (depth == 0 && (c == ',' || c == '}')) {
      if (item == "none") places.push_back(field);
      if (c == '}') break;
      item.clear();
      ++field;
      continue;
    }
    if (c == '{' || c == '[' || c == '<') ++depth;
    if (c == '}' || c == ']' || c == '>') --depth;
    item += c;
  }
  return places;
}

class ServicesInstalledTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // As the program is loaded: nothing an earlier check installed stands in for the start.
    RestoreStores({StoreKind::Service});
    SAEDHooks = {};
    ChartMenuCommands.clear();
    ChartMenuRefreshHooks.clear();
    InstallWindowServices();
    StartQuietly();
  }
  void TearDown() override {
    ShellTest::TearDown();
    RestoreStores({StoreKind::Service});
    SAEDHooks = {};
  }
};

TEST_F(ServicesInstalledTest, EveryServiceIsInstalledByTheProgramsStart) {
  // Store name -> the places that may stay empty, each with its reason.
  const std::map<std::string, std::map<int, const char*>> optional = {
      {"AtomicFileFault", {{-1, "a fault that a check injects into the writing of files"}}},
      {"SettingsStoreFault", {{-1, "installed with the desktop platform, which the checks replace"}}},
      {"SettingsStoreName", {{-1, "installed with the desktop platform, which the checks replace"}}},
      {"AskApplyLUTHook", {{-1, "the reader dialogs come with the desktop platform"}}},
      {"ShowRawReaderDialogHook", {{-1, "the reader dialogs come with the desktop platform"}}},
      {"ShowRealRawReaderDialogHook", {{-1, "the reader dialogs come with the desktop platform"}}},
      {"ShowLocationTextBoxesHook", {{-1, "the options window's own, while it is open"}}},
      {"FitOptionsHooks",
       {{FieldIndex(FitOptionsHooks, &FitOptionsServices::CheckPositionRefinable),
         "the options window's own, while it is open"},
        {FieldIndex(FitOptionsHooks, &FitOptionsServices::MemoryDeleted), "the options window's own, while it is open"}}},
      {"ImageFilesHooks",
       {{FieldIndex(ImageFilesHooks, &ImageFilesHooksRecord::FindInputPictureFile),
         "core shows the platform's open dialog itself"},
        {FieldIndex(ImageFilesHooks, &ImageFilesHooksRecord::FillRealRawReader),
         "the reader dialogs come with the desktop platform"}}},
  };
  for (const ProgramStore& s : ProgramStores()) {
    if (s.kind != StoreKind::Service) continue;
    std::ostringstream text;
    s.writeText(text);
    const auto allowed = optional.find(s.name);
    for (int place : EmptyPlaces(text.str()))
      EXPECT_TRUE(allowed != optional.end() && allowed->second.count(place))
          << s.name << (place < 0 ? "" : " field " + std::to_string(place)) << " is not installed: " << text.str();
  }
  std::ostringstream saed;
  WriteStoreText(saed, SAEDHooks);
  EXPECT_TRUE(EmptyPlaces(saed.str()).empty()) << "SAEDHooks " << saed.str();
  EXPECT_TRUE(EmptyPlaces("{set,none,set,}") == std::vector<int>{1});  // the reader of the texts
}

}  // namespace
}  // namespace qv::test
