// Printing without a printer: File > Print of the pattern window and Print Distribution of
// the distribution window go through the print dialog to a PDF file, one page of the paper
// chosen. The print preview of the schematic half-circles with their index labels lays the
// page out as the window shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "chart/ChartDisplay.h"
#include "chart/ChartWindows.h"
#include "chart/frmChart.h"
#include "common/PatternGeometry.h"
#include "pattern/PatternWindowFixture.h"
#include "pattern/PatternView.h"
#include "pattern/QtPatternPicture.h"
#include "pattern/PrintPage.h"
#include "pattern/PictureMeasure.h"
#include "pattern/QtPatternTools.h"
#include "pattern/frmSampleInfo.h"
#include "phases/WilsonEstimate.h"
#include "phases/frmFilter.h"
#include "radial/RadialHooks.h"
#include "refdb/RefdbWindows.h"
#include "refdb/frmSelectXRD.h"
#include "state/ChartState.h"
#include "state/DistributionState.h"
#include "state/MarkerState.h"
#include "state/OptionsState.h"
#include "state/PatternState.h"
#include "state/RautoMax.h"
#include "state/ResultDocuments.h"
#include "support/TestFonts.h"

namespace qv::test {
namespace {

constexpr int kGoldSide = 512;

// What a PDF file says of its pages, read from its page objects.
struct PdfPages {
  int count = 0;
  std::vector<std::pair<double, double>> sizes;  // width x height, points
};
PdfPages ReadPdfPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PdfPages pages;
  if (bytes.rfind("%PDF-", 0) != 0 || bytes.find("%%EOF") == std::string::npos) return pages;
  const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  static const QRegularExpression page(R"(/Type\s*/Page(?![s\w]))");
  for (auto it = page.globalMatch(text); it.hasNext(); it.next()) ++pages.count;
  static const QRegularExpression box(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])");
  for (auto it = box.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    pages.sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  return pages;
}

std::string CardRecord(const std::string& data, const std::string& number, char type) {
  std::string r = data;
  r.resize(71, ' ');
  return r + " " + number + "C" + type;
}
// One line group of an "I" record: d (7 columns), intensity (3), blank, h k l (3 each), 3 blanks.
std::string LineGroup(const std::string& d, const std::string& i, const std::string& hkl) {
  auto pad = [](std::string t, size_t n) {
    t.insert(0, n - t.size(), ' ');
    return t;
  };
  return pad(d, 7) + pad(i, 3) + " " + pad(std::string(1, hkl[0]), 3) + pad(std::string(1, hkl[1]), 3) +
         pad(std::string(1, hkl[2]), 3) + "   ";
}

class PrintToPdfTest : public AllWindowsTest {
 protected:
  void SetUp() override {
    AllWindowsTest::SetUp();
    NDocuments = 0;
    PeakSearchedDistr = "Gross";
    PeakWidthInt = 5;
    FilterSigmaMultiplier = 3;
    ClearMarkers();
    Drive_Pdf.clear();
    Path_Pdf = TempDir();
    // The gold card: (111), (200), (220), (311), (222).
    std::ofstream out(Path_Pdf + "Pdf2.dat", std::ios::binary);
    out << CardRecord("Gold", "040784", '6') << CardRecord("Au", "040784", '7')
        << CardRecord(LineGroup("2.3550", "100", "111") + LineGroup("2.0390", "52", "200") +
                          LineGroup("1.4420", "32", "220") + LineGroup("1.2300", "36", "311"),
                      "040784", 'I')
        << CardRecord(LineGroup("1.1774", "12", "222"), "040784", 'I');
  }
  void ResetHooks() override {
    if (auto* f = LoadedInstance<frmFilter>()) f->Unload();
    RadialHooks = {};
    CalcQHook = nullptr;
    PeakSearchValleys = nullptr;
    DValuesHintShownFlag = false;
    SetDocumentWindows(nullptr);
    ChartView = nullptr;
    ClearMarkers();
  }
  static void ClearMarkers() {
    for (long i = 1; i <= kMaxMarkers; ++i) Markers(i) = MarkerRecord{};
    NMarkers = 0;
  }
  // Gold's rings [pixels] at 200 kV, L = 1000 mm, 100 um pixels.
  static std::vector<double> GoldRadii() {
    const double lambda = 12.26 / std::sqrt(1000 * 200 * (1 + 0.0009788 * 200));
    std::vector<double> r;
    for (int n : {3, 4, 8, 11, 12})
      r.push_back(RpixelfromQ1pernm(62.8318530717958 * std::sqrt(double(n)) / 4.0782, 1000 * lambda, 254, lambda));
    return r;
  }
  // A gold ring pattern opened, calibrated and integrated, and its rings found.
  void OpenGoldPattern() {
    std::vector<Bytes> rows(kGoldSide, Bytes(kGoldSide, 10));
    const auto radii = GoldRadii();
    for (int y = 0; y < kGoldSide; ++y)
      for (int x = 0; x < kGoldSide; ++x) {
        const double r = std::hypot(x + 0.5 - kGoldSide / 2.0, y + 0.5 - kGoldSide / 2.0);
        for (size_t k = 0; k < radii.size(); ++k)
          if (std::abs(r - radii[k]) <= 1.5) rows[y][x] = static_cast<uint8_t>(k == 0 ? 250 : 200 - 20 * k);
      }
    OpenFromFileMenu(Write("gold.bmp", MakeBmp(kGoldSide, kGoldSide, rows, IdentityPalette())));
    CalibrateAndIntegrate();
    ASSERT_TRUE(GrossExistFlag);
  }
  // The rings found, the gold card read into a marker, the schematic drawn and saved.
  void DrawSchematicWithIndexLabels() {
    Chart("mnuProcessFindPeaks")->trigger();
    ASSERT_NE(fFilter, nullptr);
    fFilter->TxtWidth->setText("3");
    fFilter->CmdSearch->click();
    ASSERT_EQ(IdentifiedPeakCount, 5);
    QTimer::singleShot(0, [] {
      ASSERT_NE(fSelectXRD, nullptr);
      fSelectXRD->OptCardNumber->click();
      for (int i = 0; i < 6; ++i) fSelectXRD->TxtJCPDS[size_t(i)]->setText(QString(QChar("040784"[i])));
      fSelectXRD->CmdReadToMarkerQuit->click();
    });
    Chart("mnuMarkerAddPdf")->trigger();
    ASSERT_EQ(NMarkers, 1);
    plat.AnswerFile(TempDir() + "schematic.bmp", 2, "Save as");
    Pattern("mnuProcessSchematic")->trigger();
    ASSERT_TRUE(SchematicShownFlag);
    ASSERT_GT(IndexLabelCount, 0);
  }
};

// File > Print with no printer installed: the print dialog is answered with a PDF file,
// which holds one page of the paper chosen; a cancelled dialog prints nothing.
TEST_F(PrintToPdfTest, ThePatternPrintsToAPdfFile) {
  OpenFromFileMenu(WriteRingBmp());
  const std::string pdf = TempDir() + "pattern.pdf";
  plat.CancelPrint();
  Pattern("mnuFilePrint")->trigger();
  EXPECT_FALSE(std::filesystem::exists(pdf));
  plat.AnswerPrintToPdf(pdf);  // A4
  Pattern("mnuFilePrint")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(plat.printRequests.size(), 2u);
  const PdfPages pages = ReadPdfPages(pdf);
  EXPECT_EQ(pages.count, 1);
  ASSERT_EQ(pages.sizes.size(), 1u);
  EXPECT_NEAR(pages.sizes[0].first, 595.3, 1);
  EXPECT_NEAR(pages.sizes[0].second, 841.9, 1);
}

// The page names the pattern's own file: a TIFF is shown through a temporary working copy,
// and a filtered pattern whose picture was not saved through a temporary copy of its own;
// neither is a file the user knows. A BMP opened is shown as it is, under its own name.
TEST_F(PrintToPdfTest, ThePageNamesThePatternsFile) {
  const auto printedName = [this](const char* pdfName) {
    const std::string pdf = TempDir() + pdfName;
    plat.AnswerPrintToPdf(pdf);
    Pattern("mnuFilePrint")->trigger();
    EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
    EXPECT_EQ(ReadPdfPages(pdf).count, 1);
    return PrintHeaderLines().at(0);
  };
  OpenFromFileMenu(WriteRingBmp());
  EXPECT_EQ(printedName("bmp.pdf"), "ring.bmp");

  TiffSpec s;
  s.width = s.height = 64;
  s.bits = 16;
  s.values = Ramp(64 * 64, 7, 65536);
  OpenFromFileMenu(Write("grains.tif", MakeTiff(s)));
  ASSERT_EQ(std::filesystem::path(FNameBmpOut).filename(), "Temp_QV.bmp");
  EXPECT_EQ(printedName("tif.pdf"), "grains.tif");

  plat.CancelFile("Save as");
  Pattern("mnuProcessFilter")->trigger();
  ASSERT_TRUE(CurrentPictureInfo.CorrectedPatternFlag);
  ASSERT_EQ(std::filesystem::path(FNameBmpOut).filename(), "Temp_QV_Corrected.bmp");
  EXPECT_EQ(printedName("filtered.pdf"), "grains.tif");
}

// Print Distribution likewise, in the orientation last chosen (landscape), on letter paper.
TEST_F(PrintToPdfTest, TheDistributionPrintsToAPdfFile) {
  OpenFromFileMenu(WriteRingBmp());
  CalibrateAndIntegrate();
  ASSERT_TRUE(GrossExistFlag);
  const std::string pdf = TempDir() + "distribution.pdf";
  const int32_t orientation = PrinterOrientation;
  PrinterOrientation = 2;
  plat.AnswerPrintToPdf(pdf, 215.9, 279.4);
  Chart("mnuFilePrintDistribution")->trigger();
  EXPECT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(plat.printRequests.size(), 1u);
  EXPECT_TRUE(plat.printRequests[0].landscape);
  const PdfPages pages = ReadPdfPages(pdf);
  EXPECT_EQ(pages.count, 1);
  ASSERT_EQ(pages.sizes.size(), 1u);
  EXPECT_NEAR(pages.sizes[0].first, 792, 1);  // landscape
  EXPECT_NEAR(pages.sizes[0].second, 612, 1);
  PrinterOrientation = orientation;
}

// The header of a calibrated pattern on A4 paper: its size and centre lines with their
// millimetres are longer than the page is wide; they go on in a further line instead of
// running off the page, so nothing is printed in the right margin. The page the print
// command composes is drawn here on an image of the printer's page, 100 dots per inch.
TEST_F(PrintToPdfTest, LongHeaderLinesStayOnThePage) {
  OpenGoldPattern();
  ASSERT_GT(CurrentPictureInfo.ScannerResolution, 0);
  ASSERT_GT(CurrentPictureInfo.CentreX, 0);
  const auto lines = PrintHeaderLines();
  ASSERT_GE(lines.size(), 3u);
  ASSERT_NE(lines[1].find("Y = 51.2 [mm]"), std::string::npos) << lines[1];

  const std::string pdf = TempDir() + "header.pdf";
  plat.AnswerPrintToPdf(pdf);  // A4
  Pattern("mnuFilePrint")->trigger();
  ASSERT_TRUE(plat.messages.empty()) << plat.messages.front();
  ASSERT_EQ(ReadPdfPages(pdf).count, 1);

  const double dpi = 100, perMm = dpi / 25.4, T = 1440 / dpi;
  QImage page(static_cast<int>(210 * perMm), static_cast<int>(297 * perMm), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    ShowInFixedSize(p, 150, static_cast<float>(150 * PictureHeightPx / PictureWidthPx), T, true,
                    w->Picture1->Rendering());
  }
  const int left = static_cast<int>(10 * perMm);
  // The header: the rows above the picture, the first row dark over most of its 150 mm.
  int pictureTop = 0;
  for (int y = 0; y < page.height() && !pictureTop; ++y) {
    int dark = 0;
    for (int x = left; x < left + static_cast<int>(150 * perMm); ++x) dark += qGray(page.pixel(x, y)) < 60;
    if (dark > 0.9 * 150 * perMm) pictureTop = y;
  }
  ASSERT_GT(pictureTop, 0);
  int rightmost = 0, textRows = 0;
  for (int y = 0; y < pictureTop; ++y) {
    bool dark = false;
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        rightmost = std::max(rightmost, x);
        dark = true;
      }
    textRows += dark;
  }
  EXPECT_GT(textRows, 0);
  EXPECT_LE(rightmost, page.width() - left) << "page width " << page.width();
}

// The preview lays the picture box on the page as the window shows it, whatever font the
// header is printed in (each font of the tests in Arial's place): a bright square stands on
// the page where it stands in the box, and a view that reaches beyond the picture's top
// keeps its black band above the picture on the page as in the window. The page begins the
// box on a whole pixel of the preview, so its edges are found exactly; what is left is the
// preview's own resolution: a box pixel is s preview pixels (s about 0.8), and a square
// drawn at that scale stands within half a preview pixel of its place.
struct PreviewCase {
  const char* name;
  double viewCentreY;  // 0: the view as the picture opens (whole picture)
};
class PreviewPlacementTest : public PrintToPdfTest,
                             public ::testing::WithParamInterface<std::tuple<PreviewCase, size_t>> {};

TEST_P(PreviewPlacementTest, ThePreviewShowsThePictureWhereTheWindowDoes) {
  const PreviewCase view = std::get<0>(GetParam());
  const TestFontSet& font = CommittedFontSets()[std::get<1>(GetParam())];
  const QString family = LoadFontSet(font);
  ASSERT_FALSE(family.isEmpty()) << font.name;
  QFont::insertSubstitution("Arial", family);
  struct Restore {
    ~Restore() { QFont::removeSubstitutions("Arial"); }
  } restore;
  ASSERT_TRUE(QFontInfo(QFont("Arial", 10)).family().startsWith(family));

  constexpr int kW = 128, kH = 96;
  std::vector<Bytes> rows(kH, Bytes(kW, 40));
  for (int r = 28; r <= 32; ++r)  // rows 29..33, columns 39..43 (counted from 1)
    for (int c = 38; c <= 42; ++c) rows[size_t(r)][size_t(c)] = 250;
  OpenFromFileMenu(Write("square.bmp", MakeBmp(kW, kH, rows, IdentityPalette())));
  if (view.viewCentreY > 0) w->PicPosY->setText(QString::number(view.viewCentreY));
  ASSERT_GT(Magnification, 1.5);  // the square is several pixels of the box
  const auto bright = [](const QImage& image, const QRect& within, double& x, double& y) {
    double sum = 0, sx = 0, sy = 0;
    for (int v = within.top(); v <= within.bottom(); ++v)
      for (int u = within.left(); u <= within.right(); ++u)
        if (qGray(image.pixel(u, v)) > 128) sum += 1, sx += u + 0.5, sy += v + 0.5;
    x = sx / sum;
    y = sy / sum;
    return sum > 0;
  };
  const QImage screen = w->Picture1->grab().toImage();
  double su = 0, sv = 0;
  ASSERT_TRUE(bright(screen, screen.rect(), su, sv));
  // The band above the picture: as many box rows as the view reaches beyond the top.
  const int band = view.viewCentreY > 0 ? static_cast<int>((VisibleHeight / 2 - view.viewCentreY) * Magnification) : 0;
  if (view.viewCentreY > 0) {
    ASSERT_GT(band, 10);
    EXPECT_EQ(qGray(screen.pixel(screen.width() / 2, band / 2)), 0) << "the window's band is black";
  }

  Pattern("mnuPreview")->trigger();
  const QImage page = PreviewPage();
  ASSERT_FALSE(page.isNull());
  const double perMm = TwipsPerMm / TwipsPerPixelX;  // preview pixels per mm
  const double width = 170 * perMm, s = width / PictureWidthPx;
  // The box's top: the first of 20 dark rows in a line, right in the box (the header's
  // letters are not that tall); its left: the first dark column of a row through it.
  const int column = static_cast<int>(10 * perMm + 0.9 * width);
  int top = -1;
  for (int y = 0, run = 0; y < page.height() && top < 0; ++y) {
    run = qGray(page.pixel(column, y)) < 60 ? run + 1 : 0;
    if (run == 20) top = y - 19;
  }
  ASSERT_GE(top, 0);
  const int middle = top + static_cast<int>(PictureHeightPx * s / 2);
  int left = 0;
  while (left < page.width() && qGray(page.pixel(left, middle)) >= 60) ++left;
  EXPECT_NEAR(left, 10 * perMm, 1);
  if (band > 0) {
    const double bandRows = band * s;
    for (int y = top; y < top + static_cast<int>(bandRows) - 1; ++y)
      ASSERT_EQ(qGray(page.pixel(column, y)), 0) << "the page's band, row " << y - top << " of " << bandRows;
  }
  // Inside the box's edges, the white paper left out.
  const QRect picture(left + 2, top + 2, static_cast<int>(width) - 4, static_cast<int>(PictureHeightPx * s) - 4);
  double px = 0, py = 0;
  ASSERT_TRUE(bright(page, picture, px, py));
  // Both against the place the window's mapping gives the square's centre (column 41, row
  // 31): the window within its own pixel, the page within half of its pixel.
  double u = 0, v = 0;
  PictureToBox(41, 31, u, v);
  EXPECT_NEAR(su, u, 1);
  EXPECT_NEAR(sv, v, 1);
  const double resolution = 0.5 / s;  // half a preview pixel, in pixels of the box
  EXPECT_NEAR((px - left) / s, u, resolution);
  EXPECT_NEAR((py - top) / s, v, resolution);
}

INSTANTIATE_TEST_SUITE_P(
    HeaderFonts, PreviewPlacementTest,
    ::testing::Combine(::testing::Values(PreviewCase{"WholePicture", 0}, PreviewCase{"ViewBeyondTheTop", 20}),
                       ::testing::Range<size_t>(0, CommittedFontSets().size())),
    [](const auto& info) {
      std::string font = CommittedFontSets()[std::get<1>(info.param)].folder;
      return std::string(std::get<0>(info.param).name) + "_" + (font.empty() ? "wide" : font);
    });

// The preview of the schematic: the index labels stand on the page where the window shows
// them, at the index labels' own font size (not the manual labels'), each on its own small
// ground; a label that runs past the picture box's right edge is cut there on the page too;
// the header gives the size in millimetres to a tenth.
TEST_F(PrintToPdfTest, ThePreviewOfTheSchematicShowsTheLabelsAsTheWindowDoes) {
  OpenGoldPattern();
  DrawSchematicWithIndexLabels();
  // The index labels larger than the manual ones, through their own size dialog.
  LabelFontSize = 8;
  auto* first = w->Picture1->findChild<QLabel*>("LblIndex_1");
  ASSERT_NE(first, nullptr);
  plat.AnswerInput("20", "Set new FontSize for Labels");
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(first, &click);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(first, &release);
  ASSERT_EQ(first->font().pointSizeF(), 20);
  // One label runs past the right edge of the picture box.
  first->move(static_cast<int>(PictureWidthPx) - first->width() / 2, first->y());

  Pattern("mnuPreview")->trigger();
  const QImage page = PreviewPage();
  ASSERT_FALSE(page.isNull());
  EXPECT_NE(PrintHeaderLines()[1].find("X = 51.2 [mm]"), std::string::npos) << PrintHeaderLines()[1];

  // The picture on the page: 170 mm from 10 mm, below the header; one box pixel is s page
  // pixels.
  const double perMm = TwipsPerMm / TwipsPerPixelX;  // preview pixels per mm
  const double left = 10 * perMm, width = 170 * perMm, s = width / PictureWidthPx;
  double top = 0;
  for (int y = page.height() / 2; y > 0; --y)  // the picture's top: the first row above it that is white
    if (qGray(page.pixel(static_cast<int>(left) + 5, y)) == 255 && qGray(page.pixel(static_cast<int>(left) + 5, y - 1)) == 255) {
      top = y + 1;
      break;
    }
  ASSERT_GT(top, 0);
  int checked = 0;
  for (QLabel* l : w->Picture1->findChildren<QLabel*>(QRegularExpression("^LblIndex_[1-9]"))) {
    if (l->isHidden() || l == first) continue;
    SCOPED_TRACE(l->text().toStdString());
    const QRect g = l->geometry();
    const QRect at(static_cast<int>(left + g.x() * s) + 2, static_cast<int>(top + g.y() * s) + 2,
                   static_cast<int>(g.width() * s) - 4, static_cast<int>(g.height() * s) - 4);
    // Its ground fills its box, its text (black) stands in it at the font size of the label.
    const QRgb own = l->palette().color(QPalette::Window).rgb();
    int ground = 0, dark = 0, darkTop = at.bottom(), darkBottom = at.top();
    for (int y = at.top(); y <= at.bottom(); ++y)
      for (int x = at.left(); x <= at.right(); ++x) {
        const int grey = qGray(page.pixel(x, y));
        if ((page.pixel(x, y) & 0xFFFFFF) == (own & 0xFFFFFF)) ++ground;
        if (grey < 100) {
          ++dark;
          darkTop = std::min(darkTop, y);
          darkBottom = std::max(darkBottom, y);
        }
      }
    const int area = at.width() * at.height();
    EXPECT_GT(ground, area / 2);
    EXPECT_GT(dark, area / 50);
    // "(" and ")" reach from above the digits to below the line: about the font's pixel size.
    const double textHeight = QFontInfo(l->font()).pixelSize() * s;
    EXPECT_NEAR(darkBottom - darkTop + 1, textHeight, 0.35 * textHeight);
    ++checked;
  }
  EXPECT_GE(checked, 3);
  // The label past the box's edge stands on the page up to the picture's edge, and is cut
  // there: nothing right of the picture.
  const QRect g = first->geometry();
  const QRgb own = first->palette().color(QPalette::Window).rgb();
  int shown = 0;
  for (int x = static_cast<int>(left + g.x() * s) + 2; x < static_cast<int>(left + width) - 1; ++x)
    if ((page.pixel(x, static_cast<int>(top + (g.y() + 2) * s)) & 0xFFFFFF) == (own & 0xFFFFFF)) ++shown;
  EXPECT_GT(shown, 0);
  for (int y = static_cast<int>(top + g.y() * s); y < static_cast<int>(top + (g.y() + g.height()) * s); ++y)
    for (int x = static_cast<int>(left + width) + 2; x < page.width(); ++x)
      ASSERT_EQ(qGray(page.pixel(x, y)), 255) << x << "," << y;
}

}  // namespace
}  // namespace qv::test
