// The desktop message box shows its prompt as written: a structure or phase name that looks
// like markup ("<b>Fe</b>") is text, not formatting. An input box asked without a title
// carries the program's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include "platform/QtPlatform.h"

namespace qv {
namespace {

TEST(MessageBoxText, PromptIsPlainText) {
  QtPlatform platform;
  Qt::TextFormat format = Qt::RichText;
  QString shown;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        format = box->textFormat();
        shown = box->text();
        box->accept();
      }
  });
  const std::string prompt = "Structure: <b>Fe</b> & <i>O</i> was modified";
  platform.MsgBox(prompt, MsgButtons::OK, MsgIcon::None, "Quorvane");
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown.toStdString(), prompt);
}

TEST(MessageBoxText, InputBoxWithoutTitleCarriesTheProgramName) {
  const struct {
    const char* title;
    const char* shown;
  } cases[] = {{"", "Quorvane"}, {"Mask", "Mask"}};
  for (const auto& c : cases) {
    QtPlatform platform;
    QString shown = "(no input box)";
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QInputDialog*>(w); box && box->isVisible()) {
          shown = box->windowTitle();
          box->reject();
        }
    });
    EXPECT_EQ(platform.InputBox("Give name for the complex structure !", c.title, "Sample1"), std::nullopt);
    EXPECT_EQ(shown.toStdString(), c.shown) << "title passed: '" << c.title << "'";
  }
}

}  // namespace
}  // namespace qv
