// The picture box of the pattern window (Picture1): paints the visible part of the
// rendering held in memory (PicTmp), scaled by the magnification, and lays the overlays
// over it. It keeps no drawing of its own: every paint draws the view afresh from the
// cached image and the view state (PatternView.h), so covering the window, panning and
// zooming never render the pattern again; only a scaled copy of the visible part is drawn.
//
// Overlays are painters called in order of their rank on top of the picture, in the box's
// pixel coordinates (PictureToBox converts picture pixels). Ranks in use: 100 reference
// ellipse, 200 Kikuchi lines, 400 mask; a mouse mode draws its rubber band as the
// transient overlay, which the next full repaint drops.
//
// Mouse events are reported in box pixels with the classic button (1 left, 2 right,
// 4 middle) and shift (1 Shift, 2 Ctrl, 4 Alt) codes; the box reports nothing while it is
// disabled.
#pragma once
#include <QImage>
#include <QRectF>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace qv {

// The picture box as the window shows it, laid into `box` (the window's box, or its place on
// the printed page): black where the view lies beyond the picture's edges, and the part of
// the rendering in view scaled into it, without overlays.
void DrawShownPart(class QPainter& p, const QRectF& box, const QImage& rendering);

class QtPatternPicture final : public QWidget {
  Q_OBJECT
 public:
  using Painter = std::function<void(class QPainter&)>;
  // What a paint draws: everything, the picture with the reference ellipse (typed zoom and
  // pan), or the picture alone (while the hints frame is dragged).
  enum class Mode { Full, Light, PictureOnly };

  explicit QtPatternPicture(QWidget* parent = nullptr);
  ~QtPatternPicture() override;

  // The rendering (PicTmp): an 8-bit grey BMP file of the picture's size. Raises 53
  // "File not found" when it cannot be read.
  void LoadRendering(const std::string& file);
  // The rendering built from the bytes just written to `file` (a working copy), so that
  // the next LoadRendering takes it instead of reading the file back, provided that it
  // asks for that file and the name still leads to the file written then, unchanged (the
  // file is held open meanwhile, so its number cannot pass to another file; size and
  // modification time as they were). Any LoadRendering drops the offer.
  void OfferRendering(const std::string& file, const uint8_t* bytes, size_t size);
  // The picture of a working copy's bytes built ahead, while its file is being written: the
  // next OfferRendering of the same bytes takes it instead of building it again. Any offer
  // or load drops it, as do no bytes.
  void PrepareRendering(const uint8_t* bytes, size_t size);
  void SetRendering(QImage image);
  const QImage& Rendering() const { return picTmp_; }
  bool HasRendering() const { return !picTmp_.isNull(); }

  // Paints again (at the next turn of the event loop) in the given mode.
  void Repaint(Mode mode);
  Mode PaintMode() const { return mode_; }

  // Adds or replaces (same rank) an overlay; an empty painter removes it.
  void SetOverlay(int rank, Painter painter);
  // A drawing of a mouse mode or a drag, over everything; every Repaint drops it.
  void SetTransient(Painter painter);
  // The rank that the light repaint draws besides the picture (the reference ellipse).
  static constexpr int kEllipseRank = 100;

 signals:
  void MouseDown(int button, int shift, double x, double y);
  void MouseMove(int button, int shift, double x, double y);
  void MouseUp(int button, int shift, double x, double y);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QImage picTmp_;
  void DropOffer();
  bool OfferStands(const std::string& file) const;

  // The picture built ahead from a working copy's bytes, and those bytes.
  QImage prepared_;
  const uint8_t* preparedBytes_ = nullptr;
  size_t preparedSize_ = 0;

  // The offered rendering, its file (held open) and that file's identity when offered.
  QImage offered_;
  std::string offeredFile_;
  int offeredFd_ = -1;
  std::array<int64_t, 5> offeredStamp_{};
  Mode mode_ = Mode::Full;
  std::map<int, Painter> overlays_;
  Painter transient_;
};

// Classic codes of a mouse event's buttons and modifiers.
int ClassicButton(Qt::MouseButtons buttons);
int ClassicShift(Qt::KeyboardModifiers modifiers);

// Reads an 8-bit rendering file (BMP, bottom-up rows, any palette mapped to grey) into a
// grey image; a null image when the file is not such a BMP.
QImage ReadGreyRendering(const std::string& file);
// The same from the file's bytes in memory.
QImage GreyRenderingFromBytes(const uint8_t* bytes, size_t size);

}  // namespace qv
