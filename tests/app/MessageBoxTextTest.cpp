// The desktop message box shows its prompt as written: a structure or phase name that looks
// like markup ("<b>Fe</b>") is text, not formatting.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace
}  // namespace qv
