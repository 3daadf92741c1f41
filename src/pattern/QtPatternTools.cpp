#include "pattern/QtPatternTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AppWindows.h"
#include "app/QtLayout.h"
#include "app/QtPassInputGate.h"
#include "app/QtShell.h"
#include "app/frmMainMD.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/HelpFile.h"
#include "pattern/QtLabelLook.h"
#include "common/CommonState.h"
#include "common/Convert.h"
#include "common/Messages.h"
#include "common/NumberText.h"
#include "common/RecordFile.h"
#include "crystal/frmStructureDef.h"
#include "imagefiles/ImageFilesCommon.h"
#include "indexing/frmMarkKikuchiLines.h"
#include "options/OptionsWindows.h"
#include "options/frmOptions.h"
#include "pattern/CompositeMask.h"
#include "pattern/CropPattern.h"
#include "pattern/Cumulation.h"
#include "pattern/FrmSAED.h"
#include "pattern/ImageFilters.h"
#include "pattern/IndexCircles.h"
#include "pattern/InversionBlackLevel.h"
#include "pattern/MaskFile.h"
#include "pattern/PatternLabels.h"
#include "pattern/PatternMenus.h"
#include "pattern/PatternTools.h"
#include "pattern/PatternView.h"
#include "pattern/PatternWindows.h"
#include "pattern/PrintPage.h"
#include "platform/QtPlatform.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/Selections.h"
#include "pattern/frmSampleInfo.h"
#include "platform/Platform.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/ImageFilesState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/PictureState.h"
#include "state/RadialState.h"
#include "state/SampleState.h"

namespace qv {

namespace {

// The window the tools were installed on (set before its construction ends, so that no
// hook asks for the instance while it is being made).
QPointer<FrmSAED> g_window;
FrmSAED* W() { return g_window ? g_window.data() : TheInstance<FrmSAED>(); }

QAction* Item(const char* name) { return MenuItem(W(), name); }

QMenu* MenuOf(FrmSAED* w, const char* name) {
  QAction* a = MenuItem(w, name);
  return a ? a->menu() : nullptr;
}

// A checkable entry whose handler decides the check mark itself: Qt's own toggle on the
// click is taken back before the handler runs. Nothing runs while a pass does.
void Connect(QAction* a, void (*handler)()) {
  if (!a) return;
  QObject::connect(a, &QAction::triggered, a, [a, handler] {
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    if (RefusedWhilePassRuns()) return;
    handler();
  });
}

// The existing entry of that name, or a new one in `menu`.
QAction* Entry(FrmSAED* w, QMenu* menu, const char* name, const char* caption, bool checkable = false) {
  if (QAction* a = MenuItem(w, name)) return a;
  return menu ? AddItem(menu, name, caption, {}, checkable) : nullptr;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, double pointSize) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(name);
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  QFont f("Arial");
  f.setPointSizeF(pointSize);
  l->setFont(f);
  KeepLabelLook(l);
  l->adjustSize();
  l->hide();
  return l;
}

void SetFontSize(QLabel* l, double size) {
  QFont f = l->font();
  f.setPointSizeF(size);
  l->setFont(f);
  l->adjustSize();
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void DashedBox(QPainter& p, double x1, double y1, double x2, double y2, const QColor& outer) {
  QPen pen(outer);
  pen.setStyle(Qt::DashLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
}

void DrawMask(QPainter& p) {
  for (const MaskOutline& o : MaskOutlines()) {
    QPen pen(o.White ? Qt::white : Qt::black);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (o.Circle)
      p.drawEllipse(QPointF(o.CX, o.CY), o.Radius, o.Radius);
    else
      p.drawRect(QRectF(QPointF(o.X1, o.Y1), QPointF(o.X2, o.Y2)));
  }
}

// ---------------------------------------------------------------- the window's controls

class PatternToolsUi final : public QObject {
 public:
  explicit PatternToolsUi(FrmSAED* w) : QObject(w), w_(w) {
    setObjectName("PatternToolsUi");
    QWidget* box = w->Picture1;
    LblManual.push_back(NewLabel(box, "LblManual_0", "Label", 13.5));
    LblIndex.push_back(NewLabel(box, "LblIndex_0", "(001)", 13.5));
    LblManualDirectionIndex = NewLabel(box, "LblManualDirectionIndex", "Index of Manual Direction", 9.75);
    LblManualDirectionIndex->setEnabled(false);
    for (int i = 0; i < 4; ++i)
      LblSingleCrystalIndex[i] =
          NewLabel(box, QString("LblSingleCrystalIndex_%1").arg(i), "LblSingleCrystalIdex", 9.75);
    Watch(LblManual[0]);
    Watch(LblIndex[0]);
    BuildCumulateFrame();
  }

  void Watch(QLabel* l) { l->installEventFilter(this); }

  QLabel* NewManual(int index) {
    QLabel* l = NewLabel(w_->Picture1, QString("LblManual_%1").arg(index), "Label", LblManual[0]->font().pointSizeF());
    Watch(l);
    return l;
  }

  void BuildCumulateFrame() {
    FrmCumulate = new QGroupBox(w_);
    FrmCumulate->setObjectName("FrmCumulate");
    // It stands over the picture: its own background keeps the captions readable.
    FrmCumulate->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(FrmCumulate);
    LblNCumulated = new QLabel("0", FrmCumulate);
    LblNCumulated->setObjectName("LblNCumulated");
    LblNCumulated->setFrameShape(QFrame::Box);
    auto* l5 = new QLabel("Patterns has been cumulated", FrmCumulate);
    l5->setObjectName("Label5");
    auto* l7 = new QLabel("Last added pattern:", FrmCumulate);
    l7->setObjectName("Label7");
    LblLastAddedFile = new QLabel(FrmCumulate);
    LblLastAddedFile->setObjectName("LblLastAddedFile");
    LblLastAddedFile->setFrameShape(QFrame::Box);
    CmdCumulate = new QPushButton("The next pattern is correctly centered. Add it to cumulated pattern!", FrmCumulate);
    CmdCumulate->setObjectName("CmdCumulate");
    CmdNoMoreToCumulate = new QPushButton("No more patterns to cumulate", FrmCumulate);
    CmdNoMoreToCumulate->setObjectName("CmdNoMoreToCumulate");
    for (QWidget* c : std::initializer_list<QWidget*>{LblNCumulated, l5, l7, LblLastAddedFile, CmdCumulate,
                                                      CmdNoMoreToCumulate})
      lay->addWidget(c);
    QObject::connect(CmdCumulate, &QPushButton::clicked, FrmCumulate, [] { CmdCumulate_Click(); });
    QObject::connect(CmdNoMoreToCumulate, &QPushButton::clicked, FrmCumulate, [] { CmdNoMoreToCumulate_Click(); });
    FrmCumulate->move(20, 20);
    FrmCumulate->resize(FrmCumulate->sizeHint());  // as large as its captions need
    FrmCumulate->hide();
    FrmCumulate->setEnabled(false);
  }

  // Manual labels: a click sizes them; a drag moves one (the move mode ends with it).
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* l = qobject_cast<QLabel*>(o);
    if (!l) return false;
    const bool manual = std::find(LblManual.begin(), LblManual.end(), l) != LblManual.end();
    const bool index = std::find(LblIndex.begin(), LblIndex.end(), l) != LblIndex.end();
    if (!manual && !index) return false;
    auto* me = dynamic_cast<QMouseEvent*>(e);  // only the mouse cases below read it
    try {
      switch (e->type()) {
        case QEvent::MouseButtonPress:
          if (index) return true;
          dragging_ = true;
          moved_ = false;
          pressLabel_ = l->pos();
          pressPointer_ = me->globalPosition().toPoint();
          return true;
        case QEvent::MouseMove:
          if (manual && dragging_) {
            const QPoint corner = pressLabel_ + (me->globalPosition().toPoint() - pressPointer_);
            moved_ = moved_ || (corner - pressLabel_).manhattanLength() > 2;
            const QSize size = l->size();
            w_->Picture1->Repaint(QtPatternPicture::Mode::PictureOnly);
            w_->Picture1->SetTransient([corner, size](QPainter& p) {
              QPen pen(QColor(0, 0, 255));
              pen.setStyle(Qt::DashLine);
              p.setPen(pen);
              p.drawRect(QRect(corner, size));
            });
          }
          return true;
        case QEvent::MouseButtonRelease:
          if (index) {
            LblIndex_Click();
            return true;
          }
          if (!dragging_) return true;
          dragging_ = false;
          if (!moved_) {
            LblManual_Click();
            return true;
          }
          Drop(l, pressLabel_ + (me->globalPosition().toPoint() - pressPointer_));
          return true;
        default:
          return false;
      }
    } catch (const std::exception& ex) {
      MsgBox(ErrorMessageText(index ? "LblIndex_Click" : "LblManual_MouseUp", ": ", ErrNumber(ex), ErrDescription(ex),
                              false));
      return true;
    }
  }

  void Drop(QLabel* l, QPoint corner) {
    double left = corner.x(), top = corner.y();
    ClampFramePosition(left, top, w_->width(), w_->height(), l->width(), l->height());
    w_->Picture1->Repaint(QtPatternPicture::Mode::PictureOnly);
    l->move(static_cast<int>(left), static_cast<int>(top));
    l->raise();
    l->show();
    l->setEnabled(true);
    MoveModeSwitch();
  }

  void MoveModeSwitch() {
    const bool on = !MenuChecked("mnuEditMoveManualLabel");
    CheckMenu("mnuEditMoveManualLabel", on);
    MoveManualLabelFlag = on;
    w_->Picture1->setEnabled(on);
  }

  void LabelFontFromElementZero(QLabel* l) {
    if (LabelFontSize == 0) LabelFontSize = CInt(l->font().pointSizeF());
  }
  // The size labels take: the one chosen, or where none is (0) that of element 0.
  static int16_t LabelFontSizeOf(const QLabel* l) {
    return LabelFontSize != 0 ? LabelFontSize : static_cast<int16_t>(CInt(l->font().pointSizeF()));
  }

  // The label's text is asked first: a cancelled question adds no label and leaves the size
  // of the labels as it was.
  void AddManualLabel() {
    const auto text = Plat().InputBox("Label=", "", "");
    if (!text) return;
    if (ManualLabelCount > 0) LblManual.push_back(NewManual(ManualLabelCount));
    QLabel* l = LblManual[static_cast<size_t>(ManualLabelCount)];
    LabelFontFromElementZero(LblManual[0]);
    SetFontSize(l, LabelFontSize);
    l->setText(Q(*text));
    l->adjustSize();
    l->move(0, 0);
    l->show();
    l->setEnabled(true);
    ++ManualLabelCount;
    EnableMenu("mnuEditDeleteLabels", true);
  }

  // Returns false when the size was not changed: the box cancelled or left empty, or an
  // answer that is no size (told in the user's words).
  // The largest size of labels in `font` whose line the picture shows whole.
  int16_t LargestSize(const QFont& font) const {
    return LargestLabelSize(w_->Picture1->height(), [&font](int size) {
      QFont f(font);
      f.setPointSize(size);
      return QFontMetricsF(f).height();
    });
  }

  bool SizeLabels() {
    const auto answer = Plat().InputBox("Set new FontSize for Labels",
                                        "Present FontSize=" + std::to_string(LabelFontSizeOf(LblManual[0])), "");
    if (!answer || answer->find_first_not_of(" \t") == std::string::npos) return false;
    const int16_t largest = LargestSize(LblManual[0]->font());
    const auto size = LabelFontSizeAnswer(answer, largest);
    if (!size) {
      MsgBox(LabelFontSizeRefusal(*answer, false, largest));
      return false;
    }
    LabelFontSize = *size;
    for (int i = 0; i < ManualLabelCount; ++i) SetFontSize(LblManual[static_cast<size_t>(i)], LabelFontSize);
    return true;
  }

  void LblManual_Click() { SizeLabels(); }

  void LblIndex_Click() {
    const float present = static_cast<float>(LblIndex[0]->font().pointSizeF());
    const auto answer = Plat().InputBox("Set new FontSize for Labels", "Present FontSize=" + NumText(present), "");
    if (!answer || answer->find_first_not_of(" \t") == std::string::npos) return;
    const int16_t largest = LargestSize(LblIndex[0]->font());
    const auto size = IndexFontSizeAnswer(answer, largest);
    if (!size) {
      MsgBox(LabelFontSizeRefusal(*answer, true, largest));
      return;
    }
    for (QLabel* l : LblIndex) SetFontSize(l, *size);
  }

  void DeleteManualLabels() {
    while (LblManual.size() > 1) {
      delete LblManual.back();
      LblManual.pop_back();
    }
    LblManual[0]->hide();
    ManualLabelCount = 0;
    EnableMenu("mnuEditDeleteLabels", false);
  }

  void DestroyIndexLabels() {
    while (LblIndex.size() > 1) {
      delete LblIndex.back();
      LblIndex.pop_back();
    }
    IndexLabelCount = 0;
  }

  void IndexCircle(int peak) {
    const double r = IdentifiedPeakRadii(peak);
    for (const MatchingLine& line : MatchingLines(r, static_cast<float>(Foundwidth / 2.0))) {
      if (line.Label.empty()) {
        Plat().Beep();
        continue;
      }
      ++IndexLabelCount;
      QLabel* l = NewLabel(w_->Picture1, QString("LblIndex_%1").arg(IndexLabelCount), "", 13.5);
      Watch(l);
      LblIndex.push_back(l);
      if (LabelFontSize == 0) LabelFontSize = CInt(l->font().pointSizeF());
      SetFontSize(l, LabelFontSize);
      const std::string caption = Trim(line.Label);
      l->setText(Q(caption));
      if (!caption.empty() && caption[0] == 'F') l->setStyleSheet("background-color: rgb(255, 0, 0);");
      l->adjustSize();
      IndexLabelPlace prev;
      const IndexLabelPlace* before = nullptr;
      if (IndexLabelCount >= 2) {
        const QLabel* p = LblIndex[static_cast<size_t>(IndexLabelCount - 1)];
        prev = {static_cast<double>(p->x()), static_cast<double>(p->y())};
        before = &prev;
      }
      const IndexLabelPlace at = PlaceIndexLabel(r, line.Marker, l->width(), l->height(), before);
      l->move(static_cast<int>(std::lround(at.Left)), static_cast<int>(std::lround(at.Top)));
      l->show();
      l->raise();
    }
  }

  void Relabel() {
    DestroyIndexLabels();
    for (int k = 1; k <= IdentifiedPeakCount; ++k) IndexCircle(k);
  }

  void OverlaySingleCrystalLabels() {
    try {
      LabelFontFromElementZero(LblSingleCrystalIndex[0]);
      const auto spots = SingleCrystalSpotsOf ? SingleCrystalSpotsOf(LabelledCrystCalc) : std::nullopt;
      // No calculator labels the pattern (none was chosen, or the one chosen was closed):
      // there are no labels to show.
      if (!spots) {
        HideSingleCrystalLabels();
        return;
      }
      const auto places = SingleCrystalLabelPlaces(*spots, w_->Picture1->width(), w_->Picture1->height());
      for (int i = 0; i < 4; ++i) {
        SetFontSize(LblSingleCrystalIndex[i], LabelFontSize);
        LblSingleCrystalIndex[i]->move(static_cast<int>(places[i].Left), static_cast<int>(places[i].Top));
      }
    } catch (const std::exception& e) {
      MsgBox(ErrorMessageText("RepositionSingleCrystalLabels", ": ", ErrNumber(e), ErrDescription(e), false));
      ControlEventsEnabled = true;
    }
    for (QLabel* l : LblSingleCrystalIndex) {
      l->show();
      l->raise();
    }
  }

  void HideSingleCrystalLabels() {
    for (QLabel* l : LblSingleCrystalIndex) l->hide();
  }

  std::vector<QLabel*> LblManual, LblIndex;
  std::array<QLabel*, 4> LblSingleCrystalIndex{};
  QLabel* LblManualDirectionIndex = nullptr;
  int16_t ManualLabelCount = 0;
  QGroupBox* FrmCumulate = nullptr;
  QLabel *LblNCumulated = nullptr, *LblLastAddedFile = nullptr;
  QPushButton *CmdCumulate = nullptr, *CmdNoMoreToCumulate = nullptr;

 private:
  FrmSAED* w_;
  bool dragging_ = false, moved_ = false;
  QPoint pressLabel_, pressPointer_;
};

PatternToolsUi* Ui() { return W()->findChild<PatternToolsUi*>("PatternToolsUi"); }

template <class F>
void Caught(const char* name, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText(name, ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void LoadHalfCircles(float oldX, float oldY) {
  Caught("LoadHalfCircles", [&] {
    FrmSAED* w = W();
    w->SetForm();
    w->UpdateSAEDFromFileForInputValue();
    UpperChannel = static_cast<int16_t>(Rdim - 1);
    w->LoadPicTmp(FNameBmpOut);
    CentreX = oldX;
    CentreY = oldY;
    RefCircleRadius = PictureHeightPx / 4;
    w->InitSAEDControls();
    ControlEventsEnabled = true;
    w->Picture1->Repaint(QtPatternPicture::Mode::PictureOnly);
    for (int k = 1; k <= IdentifiedPeakCount; ++k) Ui()->IndexCircle(k);
    w->setWindowTitle(Q("SAED " + ProgramTitle + "             Composite Pattern: " + PatternTitle +
                        CorrectedFileSuffix));
    w->HideHints();
    if (QAction* a = Item("mnuFileOpen")) a->setEnabled(true);
  });
}

void InstallHooks(FrmSAED* w) {
  auto& t = PatternToolsHooks;
  t.CheckMenu = [](const std::string& n, bool on) {
    if (QAction* a = Item(n.c_str())) a->setChecked(on);
  };
  t.MenuChecked = [](const std::string& n) {
    QAction* a = Item(n.c_str());
    return a && a->isChecked();
  };
  t.EnableMenu = [](const std::string& n, bool on) {
    if (QAction* a = Item(n.c_str())) a->setEnabled(on);
  };
  t.SetMenuCaption = [](const std::string& n, const std::string& c) {
    if (QAction* a = Item(n.c_str())) a->setText(Q(c));
  };
  t.EnablePicture = [](bool on) { W()->Picture1->setEnabled(on); };
  t.PaintPictureOnly = [] { W()->Picture1->Repaint(QtPatternPicture::Mode::PictureOnly); };
  t.RedrawEllipse = [] { W()->Picture1->Repaint(QtPatternPicture::Mode::Light); };
  t.DrawDashedBox = [](double x1, double y1, double x2, double y2) {
    W()->Picture1->SetTransient([=](QPainter& p) {
      DashedBox(p, x1, y1, x2, y2, Qt::white);
      DashedBox(p, x1 + 1, y1 + 1, x2 - 1, y2 - 1, Qt::black);
    });
  };
  t.DrawDashedCircle = [](double x, double y, double r) {
    W()->Picture1->SetTransient([=](QPainter& p) {
      for (int i = 0; i < 2; ++i) {
        QPen pen(i == 0 ? Qt::white : Qt::black);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(x, y), r - i, r - i);
      }
    });
  };
  t.ShowHintState = [](bool on) {
    FrmSAED* s = W();
    if (QAction* a = Item("mnuHelpHint")) a->setChecked(on);
    s->Check1->setChecked(!on);
    s->FrmWarn->setVisible(on);
    s->FrmWarn->setEnabled(on);
  };
  t.DisableInfo = [] {
    if (fSampleInfo) fSampleInfo->DisableInfo();
  };
  t.EnableInfo = [] {
    if (fSampleInfo) fSampleInfo->EnableInfo();
  };
  t.SelectPositiveOption = [](bool positive) {
    if (fSampleInfo) (positive ? fSampleInfo->OptPositive : fSampleInfo->OptNegative)->setChecked(true);
  };
  t.ShowDynamicRange = [](int bits) {
    if (fSampleInfo) fSampleInfo->TxtDynamicRange->setText(QString::number(bits));
  };
  t.SetHourglass = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  t.EnableMainWindow = [](bool on) {
    if (fMainMD) fMainMD->setEnabled(on);
  };
  t.FocusSAED = [] { W()->BringToFront(); };
  t.SetHintFrames = [](bool shown) {
    for (QWidget* frame : {static_cast<QWidget*>(W()->FrmWarn), fChart ? static_cast<QWidget*>(fChart->FrmWarn) : nullptr})
      if (frame) {
        frame->setVisible(shown);
        frame->setEnabled(shown);
      }
  };
  t.ShowCumulateFrame = [](bool shown) {
    PatternToolsUi* ui = Ui();
    if (!ui) return;  // the window's tools are not built yet: no frame to show or hide
    ui->FrmCumulate->setVisible(shown);
    ui->FrmCumulate->setEnabled(shown);
    if (shown) ui->FrmCumulate->raise();
  };
  t.ShowCumulateCount = [](int count, const std::string& last) {
    Ui()->LblNCumulated->setText(QString::number(count));
    Ui()->LblLastAddedFile->setText(Q(last));
  };
  t.EnableCalcDistr = [](bool on) { W()->CmdCalcDistr->setEnabled(on); };
  t.DisableSAEDMenu = [] { W()->DisableSAEDMenu(); };
  t.ShowMaskNow = [] { W()->Picture1->SetTransient(DrawMask); };
  t.LoadHalfCircles = LoadHalfCircles;
  t.SetCaption = [](const std::string& c) { W()->setWindowTitle(Q(c)); };
  t.ShowViewCentre = [](bool moved) { W()->ShowViewCentre(moved); };

  // The selection modes' part of the picture box's mouse events.
  QObject::connect(w->Picture1, &QtPatternPicture::MouseDown, w->Picture1,
                   [](int b, int, double x, double y) { SelectionMouseDown(b, x, y); });
  QObject::connect(w->Picture1, &QtPatternPicture::MouseMove, w->Picture1,
                   [](int b, int, double x, double y) { SelectionMouseMove(b, x, y); });
  QObject::connect(w->Picture1, &QtPatternPicture::MouseUp, w->Picture1,
                   [](int b, int, double x, double y) { SelectionMouseUp(b, x, y); });
  SAEDHooks.ShowMask = DrawMask;
  SAEDHooks.RelabelIndexCircles = [] { Caught("IndexCircle", [] { Ui()->Relabel(); }); };
  SAEDHooks.OverlaySingleCystalLabels = [] { Ui()->OverlaySingleCrystalLabels(); };
  SAEDHooks.HideSingleCystalLabels = [] { Ui()->HideSingleCrystalLabels(); };
  ImageFilesHooks.InvertData = [] { InvertData(); };
  ImageFilesHooks.ApplyCompositeMask = [] { mnuProcessMaskApply_Click(); };
}

void BuildEntries(FrmSAED* w) {
  QMenu* file = MenuOf(w, "mnuFile");
  QMenu* edit = MenuOf(w, "mnuEdit");
  QMenu* process = MenuOf(w, "mnuProcess");
  QMenu* structure = MenuOf(w, "mnuStructure");
  QMenu* overlay = MenuOf(w, "mnuOverlay");
  QMenu* help = MenuOf(w, "mnuHelp");

  Connect(Entry(w, file, "mnuFileSaveMask", "Save Mask"), mnuFileSaveMask_Click);
  Connect(Entry(w, file, "mnuFileLoadMask", "Load Mask"), mnuFileLoadMask_Click);
  Connect(Entry(w, file, "mnuFileSaveSelection", "&Save Rectangular Selection as ..."), mnuFileSaveSelection_Click);
  Connect(Entry(w, file, "mnuFileCrop", "&Crop Pattern To Rectangular Selection"), mnuFileCrop_Click);
  Connect(Entry(w, file, "mnuPreview", "Print Preview"), mnuPreview_Click);
  Connect(Entry(w, file, "mnuFilePrint", "Print"), mnuFilePrint_Click);

  Connect(Entry(w, edit, "mnuEditSelectRectangle", "&Select Rectangular Part of Pattern", true),
          mnuEditSelectRectangle_Click);
  Connect(Entry(w, edit, "mnuEditSelectCircle", "Select a Circular part of the Pattern with manually selected radius",
                true),
          mnuEditSelectCircle_Click);
  // The fixed-radius command shows its state on the manual command's check mark.
  if (QAction* fix = MenuItem(w, "mnuEditSelectCircleFix")) fix->setCheckable(false);
  Connect(Entry(w, edit, "mnuEditSelectCircleFix", "Select a Circular part of the Pattern with fixed radius"),
          mnuEditSelectCircleFix_Click);
  Connect(Entry(w, edit, "mnuEditSelectSAEDSpots", "Select a Set of Single Crystal Diffraction Spots"),
          mnuEditSelectSAEDSpots_Click);
  if (edit && !MenuItem(w, "mnuEditMask")) {
    QMenu* mask = AddMenu(edit, "mnuEditMask", "Masking (To filter out parts of the Pattern)");
    AddItem(mask, "mnuEditMaskAddRec", "Add the last selected rectangle to Composite Mask");
    AddItem(mask, "mnuEditMaskAddCirc", "Add the last selected circle to Composite Mask");
    AddItem(mask, "mnuEditMaskNeglectBrims", kBrimMenuCaptionNone);
    AddItem(mask, "mnuEditMaskDelete", "Delete Composite Mask");
  }
  Connect(Item("mnuEditMaskAddRec"), mnuEditMaskAddRec_Click);
  Connect(Item("mnuEditMaskAddCirc"), mnuEditMaskAddCirc_Click);
  Connect(Item("mnuEditMaskNeglectBrims"), mnuEditMaskNeglectBrims_Click);
  Connect(Item("mnuEditMaskDelete"), mnuEditMaskDelete_Click);
  Connect(Entry(w, edit, "mnuEditAddLabel", "Add Manual Label"),
          [] { Caught("mnuEditAddLabel_Click", [] { Ui()->AddManualLabel(); }); });
  Connect(Entry(w, edit, "mnuSizeManualLabel", "Size  Labels"), [] {
    Caught("mnuSizeManualLabel_Click", [] {
      if (Ui()->SizeLabels()) W()->ReDrawSAED();
    });
  });
  Connect(Entry(w, edit, "mnuEditMoveManualLabel", "Move Manual Label", true),
          [] { Caught("mnuEditMoveManualLabel_Click", [] { Ui()->MoveModeSwitch(); }); });
  QAction* del = Entry(w, edit, "mnuEditDeleteLabels", "Delete alll Manual Labels");
  Connect(del, [] { Caught("mnuEditDeleteLabels_Click", [] { Ui()->DeleteManualLabels(); }); });
  if (del) del->setEnabled(false);

  Connect(Entry(w, process, "mnuProcessMaskApply", "Apply Composite Mask (Set Masked Points to Zero in Corrected Pattern)"),
          mnuProcessMaskApply_Click);
  Connect(Entry(w, process, "mnuProcessFilter", "Filter to locate 2D peaks (e.g. single crystal diffraction spots)"),
          mnuProcessFilter_Click);
  Connect(Entry(w, process, "mnuProcessFilterNoise", "Filter out Noise in Corrected Pattern"),
          mnuProcessFilterNoise_Click);
  Connect(Entry(w, process, "mnuProcessEraseCorrected", "Erase Corrected Pattern"), mnuProcessEraseCorrected_Click);
  Connect(Entry(w, process, "mnuProcessInvert", "Use &Inverted Data when Calculate Distribution", true),
          mnuProcessInvert_Click);
  Connect(Entry(w, process, "mnuProcessBlackfromSelection", "Determine &Black Level from Selection"),
          mnuProcessBlackfromSelection_Click);
  Connect(Entry(w, process, "mnuProcessCumulateStart",
                "Start to sum-up (cumulate) common part of individually centered SAED patterns"),
          mnuProcessCumulateStart_Click);
  Connect(Entry(w, process, "mnuProcessSchematic", "Show  Schematic &Halfcircles and Save them in Corrected Pattern"),
          Schematic);

  Connect(Entry(w, structure, "mnuStructureNew", "Define &New Crystal Structure"), [] {
    Caught("mnuStructureNew_Click", [] {
      UserAbort = false;
      auto* s = TheInstance<frmStructureDef>();
      s->ShowWindow();
      s->BringToFront();
    });
  });
  Connect(Entry(w, structure, "mnuStructureLoad", "&Load Crystal Structure"), [] { LoadCrystalStructureIntoWindow(); });
  Connect(Entry(w, structure, "mnuStructureSample", "Define new &Sample"), [] {
    Caught("mnuStructureSample_Click", [] {
      if (SampleWindowHooks.DefineNewSample) SampleWindowHooks.DefineNewSample();
      else ShowNotAvailable("Define new Sample");
    });
  });
  if (structure && !MenuItem(w, "mnuStructureGB0")) {
    QMenu* gb = AddMenu(structure, "mnuStructureGB0", "Grain Boundary");
    AddItem(gb, "mnuStructureGBSetup", "Grain Boundary Setup");
    AddItem(gb, "mnuStructureGBSolve", "Grain Boundary Solve");
  }
  Connect(Item("mnuStructureGBSetup"), [] {
    if (SampleWindowHooks.GrainBoundarySetup) SampleWindowHooks.GrainBoundarySetup();
    else ShowNotAvailable("Grain Boundary Setup");
  });
  Connect(Item("mnuStructureGBSolve"), [] {
    if (SampleWindowHooks.GrainBoundarySolve) SampleWindowHooks.GrainBoundarySolve();
    else ShowNotAvailable("Grain Boundary Solve");
  });
  Connect(Entry(w, structure, "mnuCrystCalc", "Use the &Crystallographic Calculator"), [] { CreateNewCrystCalc(); });
  Connect(Entry(w, structure, "mnuKikuchi", "Determine Orientation from Kikuchi lines"),
          [] { Caught("mnuKikuchi_Click", [] { OpenKikuchiWindowFromPattern(); }); });

  Connect(Entry(w, overlay, "mnuOverlayMask", "Mask", true), mnuOverlayMask_Click);
  Connect(Entry(w, overlay, "mnuOverlayKikuchi", "Kikuchi-band Indices", true), mnuOverlayKikuchi_Click);
  Connect(Entry(w, overlay, "mnuOverlayBeam", "Beam-Label", true), mnuOverlayBeam_Click);
  Connect(Entry(w, overlay, "mnuOverlaySingleCrystalIndices", "Single Crystal Indices", true),
          mnuOverlaySingleCrystalIndices_Click);

  if (QMenu* options = MenuOf(w, "mnuOptions"))
    QObject::connect(options, &QMenu::aboutToShow, options, [] {
      auto* o = TheInstance<frmOptions>();
      o->ShowWindow();
      o->BringToFront();
    });
  Connect(Entry(w, help, "mnuHelpContents", "Help &Contents"), [] { ShowHelp("contents", true); });
  Connect(Entry(w, help, "mnuHelpIndex", "Help &Index"), [] { ShowHelp("data", false); });
  Connect(Entry(w, help, "mnuHelponHelp", "Help &Topics"), [] { ShowHelp("topics", false); });
  Connect(Entry(w, help, "mnuHelpNew", "&What's new?"), [] { ShowHelp("new", false); });
}

// ---------------------------------------------------------------- printing

class frmPreview final : public QtChildWindow {
 public:
  frmPreview() {
    setObjectName("frmPreview");
    setWindowTitle("Preview");
    resize(Twips(11505), Twips(9900));
    page = QImage(width(), height(), QImage::Format_RGB32);
    page.fill(Qt::white);
  }
  QImage page;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, page);
  }
  void Unloaded() override { page.fill(Qt::white); }
};

QFont TwipsFont(double points) {
  QFont f("Arial");
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 20))));
  return f;
}

}  // namespace

void InstallPatternTools(FrmSAED* w) {
  g_window = w;
  new PatternToolsUi(w);
  BuildEntries(w);
  InstallHooks(w);
}

void IndexCircle(int peak) {
  Caught("IndexCircle", [&] { Ui()->IndexCircle(peak); });
}

void LabelManualPlaneIndex(float h, float k, float l) {
  PatternToolsUi* ui = Ui();
  LabelPlace at;
  PatternFileToBox(ManualIndexingLine[2], ManualIndexingLine[3], at.Left, at.Top);
  QLabel* lbl = ui->LblManualDirectionIndex;
  lbl->setText(Q(ManualPlaneCaption(h, k, l)));
  SetFontSize(lbl, ui->LblManual[0]->font().pointSizeF());
  lbl->move(static_cast<int>(at.Left), static_cast<int>(at.Top));
  lbl->show();
}

void LabelManualDirectionIndex(float u, float v, float w) {
  PatternToolsUi* ui = Ui();
  LabelPlace at;
  PatternFileToBox(ManualIndexingLine[2], ManualIndexingLine[3], at.Left, at.Top);
  QLabel* lbl = ui->LblManualDirectionIndex;
  lbl->setText(Q(ManualDirectionCaption(u, v, w)));
  SetFontSize(lbl, ui->LblManual[0]->font().pointSizeF());
  lbl->move(static_cast<int>(at.Left), static_cast<int>(at.Top));
  lbl->show();
}

namespace {

// The index labels as the window shows them, each where it stands over the picture box, of
// its own font and size, drawn into the picture's rectangle on the page; what lies beyond
// the box is cut off there as it is on the screen.
void PrintIndexLabels(QPainter& p, const QRectF& picture) {
  PatternToolsUi* ui = Ui();
  if (!ui || PictureWidthPx <= 0) return;
  const double s = picture.width() / PictureWidthPx;  // page units per pixel of the box
  p.save();
  p.setClipRect(picture);
  for (size_t i = 1; i < ui->LblIndex.size(); ++i) {
    const QLabel* l = ui->LblIndex[i];
    if (l->isHidden() || l->text().isEmpty()) continue;
    const QRect g = l->geometry();
    const QRectF at(picture.left() + g.x() * s, picture.top() + g.y() * s, g.width() * s, g.height() * s);
    // A forbidden reflection's label stands on red, the others on the label's own ground.
    const bool forbidden = l->text().startsWith('F');
    p.fillRect(at, forbidden ? QColor(255, 0, 0) : l->palette().color(QPalette::Window));
    QPen frame(Qt::black);
    frame.setWidthF(s);
    p.setPen(frame);
    p.drawRect(at.adjusted(s / 2, s / 2, -s / 2, -s / 2));
    QFont f = l->font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(QFontInfo(l->font()).pixelSize() * s))));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(at, Qt::AlignCenter, l->text());
  }
  p.restore();
}

}  // namespace

void ShowInFixedSize(QPainter& p, float xmm, float ymm, double T, bool printer, const QImage& rendering) {
  try {
    p.save();
    p.scale(1 / T, 1 / T);  // page units: twips
    const double wt = TwipsPerMm * xmm, ht = TwipsPerMm * ymm;
    const double x0 = 10 * TwipsPerMm, gap = 2.5 * TwipsPerMm;
    p.setPen(Qt::black);
    p.setFont(TwipsFont(10));
    double y = 10 * TwipsPerMm;
    bool first = true;
    // A line longer than the page is wide (the size and centre lines with their millimetres)
    // goes on below, broken between words, within the same margin on the right as on the left.
    const double lineWidth = std::max(p.device()->width() * T - 2 * x0, 20.0 * TwipsPerMm);
    auto print = [&](const std::string& text) {
      if (!first) y += gap;
      first = false;
      const QRectF room(x0, y, lineWidth, 1e9);
      const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
      const QRectF used = p.boundingRect(room, flags, Q(text));
      p.drawText(room, flags, Q(text));
      y += used.height();
    };
    for (const std::string& line : PrintHeaderLines()) print(line);
    y += gap;
    // The picture box begins on a whole pixel of the target (a dot of the printer), so that
    // where the picture stands below the header does not hang on how tall the header's font
    // happens to be by a fraction of a pixel. The box is laid out as the window shows it:
    // the part of the picture in view, and black where the view lies beyond its edges.
    const double pictureLeft = std::round(x0 / T) * T, pictureUp = std::ceil(y / T - 1e-6) * T;
    DrawShownPart(p, QRectF(pictureLeft, pictureUp, wt, ht), rendering);
    y = pictureUp + ht;
    if (fSampleInfo)
      for (QTextEdit* t : {fSampleInfo->SampleName, fSampleInfo->SamplePreparation, fSampleInfo->SampleTreatment,
                           fSampleInfo->OtherInfo})
        if (t && !t->toPlainText().trimmed().isEmpty()) print(S(t->toPlainText()));
    if (IndexLabelCount > 0 && g_window) PrintIndexLabels(p, QRectF(pictureLeft, pictureUp, wt, ht));
    p.restore();
    (void)printer;
  } catch (const std::exception& e) {
    p.restore();
    MsgBox(ErrorMessageText("ShowInFixedSize", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

QImage PreviewPage() { return TheInstance<frmPreview>()->page; }

void ShowHelp(const char* topic, bool suffix) {
  // "contents" opens the table of contents; any other topic is a keyword of the help file.
  const std::string t = topic;
  StartHelp(t == "contents" ? std::string() : t, suffix);
}

void mnuPreview_Click() {
  try {
    if (!CurrentPictureInfo.BmpVersionReadyFlag) {
      MsgBox("No picture exists");
      return;
    }
    TwipsPerMm = 1440 / 25.4f;
    auto* pv = TheInstance<frmPreview>();
    pv->ShowWindow();
    {
      QPainter p(&pv->page);
      ShowInFixedSize(p, 170, static_cast<float>(170 * PictureHeightPx / PictureWidthPx), TwipsPerPixelX, false,
                      W()->Picture1->Rendering());
    }
    pv->update();
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuPreview_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

void mnuFilePrint_Click() {
  try {
    if (!CurrentPictureInfo.BmpVersionReadyFlag) {
      MsgBox("No picture exists");
      return;
    }
    TwipsPerMm = 1440 / 25.4f;
    // The print dialog chooses the printer, or a PDF file where none is installed.
    const PrintDialogResult choice = Plat().PrintDialog(PrintDialogRequest{});
    if (choice.cancelled) return;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, choice);
    QPainter p;
    if (!p.begin(&printer)) Raise(ErrDeviceIO);
    ShowInFixedSize(p, 150, static_cast<float>(150 * PictureHeightPx / PictureWidthPx),
                    1440.0 / printer.logicalDpiX(), true, W()->Picture1->Rendering());
    p.end();  // sends the page
  } catch (const std::exception& e) {
    MsgBox(ErrorMessageText("mnuFilePrint_Click", ": ", ErrNumber(e), ErrDescription(e), false));
  }
}

}  // namespace qv
