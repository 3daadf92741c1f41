// The pattern window's tools on the screen: the menu entries of the selections, the mask,
// the filters, the inversion, the crop, the cumulation, the labels, the schematic, the
// printing and the other tools; the label controls over the picture box; the frame of the
// cumulation; the printed page and its preview. The decisions are in the core files
// (Selections.h, CompositeMask.h, ...); this file connects them to the window.
#pragma once
#include <QImage>
#include <string>

class QPainter;

namespace qv {

class FrmSAED;

// Adds the entries, the labels and the frame to the window and installs the hooks of the
// tools (PatternToolsHooks, the mask overlay, the index labels). Called once by the window.
void InstallPatternTools(FrmSAED* w);

// The results of manual Kikuchi indexing, placed at the end of the indexing line.
void LabelManualPlaneIndex(float h, float k, float l);
void LabelManualDirectionIndex(float u, float v, float w);

// Index labels of identified peak `peak` (1-based), placed for the present view.
void IndexCircle(int peak);

// The page: header lines, the shown part of `rendering` (the pattern's 8-bit rendering)
// in a picture xmm wide and ymm high, the sample texts and the index labels. The painter
// works in device pixels; T is the target's twips per pixel.
void ShowInFixedSize(QPainter& p, float xmm, float ymm, double T, bool printer, const QImage& rendering);
// The preview's page (kept while the preview window stays open), and the commands.
QImage PreviewPage();
void mnuPreview_Click();
void mnuFilePrint_Click();

// The help file "Quorvane.hlp" of the program folder, on its contents ("contents") or on
// a keyword; a missing file or viewer is told (with the developer note when `suffix`).
void ShowHelp(const char* topic, bool suffix);

}  // namespace qv
