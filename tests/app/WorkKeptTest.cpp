// A project opened or refused while work is open, as the user sees it through the windows:
// nothing of the work in hand is taken away before the new project takes its place.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProjectWindowsFixture.h"
#include "pattern/QtPatternPicture.h"
#include "state/DistributionState.h"
#include "state/ProjectSaveQuestion.h"
#include "state/ProjectState.h"

namespace qv::test {
namespace {

class WorkKeptTest : public ProjectWindowsTest {};

// A project written by an older version is told so while the work in hand still shows: the
// message comes once the file is read, the picture and the distribution behind it as they
// were (the read runs on the stores of a new project, whose picture is black), and before the
// refusal of a file that cannot be opened.
TEST_F(WorkKeptTest, TheWorkInHandShowsBehindTheVersionMessage) {
  OpenAndIntegrate(RingBmp("ring.bmp", 64, 48, 15));
  const std::string a = TempDir() + "a.qve";
  plat.AnswerFile(a, 1, "Save As");
  Pattern("mnuFileSaveWorking");
  std::string text = FileText(a);
  const size_t at = text.find("\"Quorvane\"\r\n") + 12;
  text.replace(at, text.find("\"Project file\"") - at, "0\r\n5\r\n0\r\n");
  std::string damaged = text;
  damaged.insert(damaged.find("\"[Gross]\"\r\n") + 11, "xx\r\n");
  const QImage shown = fSAED->Picture1->grab().toImage();
  const long channels = Rdim;
  for (const auto& [name, content, refused] :
       {std::tuple<std::string, std::string, bool>{"older", text, false}, {"older-damaged", damaged, true}}) {
    SCOPED_TRACE(name);
    const std::string b = TempDir() + name + ".qve";
    std::ofstream(b, std::ios::binary) << content;
    QImage behind;
    long channelsBehind = 0;
    plat.onMessage = [&](const std::string& m) {
      if (m.find("older version of Quorvane (0.5.0)") == std::string::npos) return;
      behind = fSAED->Picture1->grab().toImage();
      channelsBehind = Rdim;
    };
    plat.messages.clear();
    plat.AnswerFile(b, 1, "Open");
    plat.AnswerMsgBox(MsgResult::OK, "older version");
    if (refused) plat.AnswerMsgBox(MsgResult::OK, "Nothing was opened");
    Pattern("mnuFileOpenWorking");
    plat.onMessage = nullptr;
    EXPECT_EQ(plat.PendingAnswers(), 0u);
    EXPECT_EQ(plat.messages.size(), refused ? 2u : 1u);
    EXPECT_EQ(channelsBehind, channels);
    EXPECT_TRUE(behind == shown) << "the picture behind the message is not the one in hand";
    EXPECT_TRUE(GrossExistFlag);
    EXPECT_EQ(Rdim, channels);
  }
}

}  // namespace
}  // namespace qv::test
