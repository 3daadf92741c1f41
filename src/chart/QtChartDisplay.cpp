#include "chart/QtChartDisplay.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "app/QtLayout.h"
#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/QtChartControl.h"
#include "chart/frmChart.h"
#include "pattern/PatternWindows.h"
#include "pattern/frmSampleInfo.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/PictureState.h"

namespace qv {

namespace {

void SetAction(QWidget* window, const std::string& name, bool enabled, std::optional<bool> visible) {
  if (!window) return;
  if (QAction* a = MenuItem(window, Q(name))) {
    a->setEnabled(enabled);
    if (visible) a->setVisible(*visible);
  }
}

std::string TextOf(QWidget* window, const char* name, const std::string& fallback) {
  if (!window) return fallback;
  if (auto* e = window->findChild<QLineEdit*>(name)) return S(e->text());
  if (auto* t = window->findChild<QTextEdit*>(name)) return S(t->toPlainText());
  return fallback;
}

class QtChartWindowView final : public ChartWindowView {
 public:
  ChartControlModel* Chart() override { return Control(); }
  double ChartWidthTwips() override { return Control() ? Control()->WidthTwips() : 0; }
  double ChartHeightTwips() override { return Control() ? Control()->HeightTwips() : 0; }
  void SetChartVisible(bool visible) override {
    if (Control()) Control()->setVisible(visible);
  }
  void SetWindowVisible(bool visible) override {
    if (!fChart) return;
    if (visible) fChart->ShowWindow();
    else fChart->HideWindow();
  }
  void SetCaption(const std::string& caption) override {
    if (fChart) fChart->setWindowTitle(Q(caption));
  }
  void HidePeakToValleyFrame() override {
    if (QWidget* f = Find("FrmPB")) f->hide();
  }
  void SetHintFrame(bool visible, bool enabled) override {
    if (QWidget* f = Find("FrmWarn")) {
      f->setVisible(visible);
      f->setEnabled(enabled);
    }
  }
  void SetHintText(double fontSize, const std::string& caption) override {
    QWidget* frame = Find("FrmWarn");
    QLabel* label = frame ? frame->findChild<QLabel*>("Label1") : nullptr;
    if (!label) return;
    QFont f = label->font();
    f.setPointSizeF(fontSize);
    label->setFont(f);
    label->setText(Q(caption));
  }
  void SetMenu(const std::string& name, bool enabled, std::optional<bool> visible) override {
    SetAction(fChart, name, enabled, visible);
  }
  void SetSelectXRDMenu(const std::string& name, bool enabled, std::optional<bool> visible) override {
    SetAction(fSelectXRD, name, enabled, visible);
  }
  std::array<std::string, 4> SampleTexts() override {
    const ExperimentalInfoRecord& x = CurrentPictureInfo.ExperimentalInfo;
    QWidget* w = fSampleInfo;
    return {TextOf(w, "SampleName", x.SampleName), TextOf(w, "SamplePreparation", x.SamplePreparation),
            TextOf(w, "SampleTreatment", x.SampleTreatment), TextOf(w, "OtherInfo", x.OtherInfo)};
  }
  void BringSampleInfoToFront() override {
    if (fSampleInfo && fSampleInfo->IsShown()) fSampleInfo->BringToFront();
  }
  void CalcQ() override {
    if (CalcQHook) CalcQHook();
  }

 private:
  static QtChartControl* Control() { return fChart ? fChart->Chart() : nullptr; }
  static QWidget* Find(const char* name) { return fChart ? fChart->findChild<QWidget*>(name) : nullptr; }
};

}  // namespace

void InstallChartDisplay() {
  static QtChartWindowView view;
  ChartView = &view;
}

}  // namespace qv
