#include "pattern/QtPatternPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/LargeBlocks.h"
#include "common/ParallelPieces.h"
#include "common/RuntimeError.h"
#include "imagefiles/ImageFilesCommon.h"
#include "pattern/PatternView.h"

namespace qv {

namespace {

// A grey image of that size, a large one in memory for large pages (common/LargeBlocks.h):
// the first touch of a fresh 16 MB picture then costs a few page faults instead of thousands.
QImage NewGreyImage(int32_t width, int32_t height) {
  const size_t line = (static_cast<size_t>(width) + 3) / 4 * 4;
  const size_t bytes = line * static_cast<size_t>(height);
  if (bytes <= kLargeBlock) return QImage(width, height, QImage::Format_Grayscale8);
  void* data = nullptr;
  try {
    data = AllocateLarge(bytes);
  } catch (const std::bad_alloc&) {
    return {};
  }
  QImage image(static_cast<uchar*>(data), width, height, static_cast<qsizetype>(line), QImage::Format_Grayscale8,
               [](void* p) { FreeLarge(p); }, data);
  if (image.isNull()) FreeLarge(data);
  return image;
}

}  // namespace

QImage GreyRenderingFromBytes(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < 54 + 1024) return {};
  const uint8_t* head = bytes;
  if (head[0] != 'B' || head[1] != 'M') return {};
  const uint32_t offset = LittleEndian32(head + 10);
  const int32_t width = static_cast<int32_t>(LittleEndian32(head + 18));
  const int32_t rawHeight = static_cast<int32_t>(LittleEndian32(head + 22));
  const int bits = static_cast<int>(LittleEndian16(head + 28));
  const uint32_t compression = LittleEndian32(head + 30);
  if (bits != 8 || compression != 0 || width < 1 || width > 32767 || rawHeight == 0) return {};
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  if (height > 32767) return {};
  const int64_t stride = (static_cast<int64_t>(width) + 3) / 4 * 4;
  if (offset < 54 + 1024 || static_cast<int64_t>(offset) + stride * height > static_cast<int64_t>(size)) return {};

  // Palette entries as grey: the rendering files carry the identity ramp, but a palette
  // that is not grey is shown by its brightness.
  const uint8_t* palette = bytes + 54;
  uint8_t grey[256];
  bool identity = true;
  for (int i = 0; i < 256; ++i) {
    const int b = palette[4 * i], g = palette[4 * i + 1], r = palette[4 * i + 2];
    grey[i] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
    identity = identity && grey[i] == i;
  }

  QImage image = NewGreyImage(width, height);
  if (image.isNull()) return {};
  const uint8_t* rows = bytes + offset;
  uint8_t* first = image.bits();
  const auto line = static_cast<size_t>(image.bytesPerLine());
  auto copyRows = [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* src = rows + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
      uint8_t* dst = first + static_cast<size_t>(y) * line;
      if (identity) {
        std::memcpy(dst, src, static_cast<size_t>(width));
      } else {
        for (int32_t x = 0; x < width; ++x) dst[x] = grey[src[x]];
      }
    }
  };
  // A large picture is copied by several threads, each taking bands of rows: most of the time
  // goes into the first touch of the image's fresh memory, which the processors share.
  constexpr int32_t kBandRows = 256;
  const long bands = (height + kBandRows - 1) / kBandRows;
  RunPieces(bands, ThreadsForBytes(static_cast<size_t>(width) * static_cast<size_t>(height)),
            [&](long b, int) {
              const auto y0 = static_cast<int32_t>(b * kBandRows);
              copyRows(y0, std::min(height, y0 + kBandRows));
            },
            nullptr);
  return image;
}

QImage ReadGreyRendering(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff length = in.tellg();
  if (length < 54 + 1024) return {};
  in.seekg(0);
  char magic[2];
  if (!in.read(magic, 2) || magic[0] != 'B' || magic[1] != 'M') return {};  // another kind of picture
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
  return GreyRenderingFromBytes(bytes.data(), bytes.size());
}

namespace {

// Device, file number, size and modification time of a file.
std::array<int64_t, 5> StampOf(const struct stat& st) {
  return {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace

int ClassicButton(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= 1;
  if (buttons & Qt::RightButton) b |= 2;
  if (buttons & Qt::MiddleButton) b |= 4;
  return b;
}

int ClassicShift(Qt::KeyboardModifiers modifiers) {
  int s = 0;
  if (modifiers & Qt::ShiftModifier) s |= 1;
  if (modifiers & Qt::ControlModifier) s |= 2;
  if (modifiers & Qt::AltModifier) s |= 4;
  return s;
}

QtPatternPicture::QtPatternPicture(QWidget* parent) : QWidget(parent) {
  setObjectName("Picture1");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::CrossCursor);
  setMouseTracking(true);
}

QtPatternPicture::~QtPatternPicture() { DropOffer(); }

void QtPatternPicture::DropOffer() {
  prepared_ = QImage();
  preparedBytes_ = nullptr;
  preparedSize_ = 0;
  offered_ = QImage();
  offeredFile_.clear();
  if (offeredFd_ >= 0) ::close(offeredFd_);
  offeredFd_ = -1;
}

void QtPatternPicture::PrepareRendering(const uint8_t* bytes, size_t size) {
  DropOffer();
  prepared_ = GreyRenderingFromBytes(bytes, size);
  preparedBytes_ = bytes;
  preparedSize_ = size;
}

void QtPatternPicture::OfferRendering(const std::string& file, const uint8_t* bytes, size_t size) {
  QImage prepared;
  if (bytes != nullptr && bytes == preparedBytes_ && size == preparedSize_) prepared = std::move(prepared_);
  DropOffer();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // Only bytes that are the whole file as it now stands.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(size)) {
    ::close(fd);
    return;
  }
  QImage image = prepared.isNull() ? GreyRenderingFromBytes(bytes, size) : std::move(prepared);
  if (image.isNull()) {
    ::close(fd);
    return;
  }
  offered_ = std::move(image);
  offeredFile_ = file;
  offeredFd_ = fd;
  offeredStamp_ = StampOf(st);
}

bool QtPatternPicture::OfferStands(const std::string& file) const {
  if (offeredFd_ < 0 || offered_.isNull() || file != offeredFile_) return false;
  struct stat byName {}, held {};
  if (::stat(file.c_str(), &byName) != 0 || ::fstat(offeredFd_, &held) != 0) return false;
  return StampOf(byName) == offeredStamp_ && StampOf(held) == offeredStamp_;
}

void QtPatternPicture::LoadRendering(const std::string& file) {
  QImage image;
  if (OfferStands(file)) image = std::move(offered_);
  DropOffer();
  if (image.isNull()) image = ReadGreyRendering(file);
  if (image.isNull()) {
    // Any other picture file the image plugins read.
    image = QImage(QString::fromStdString(file));
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_Grayscale8);
  }
  if (image.isNull()) Raise(ErrFileNotFound);
  SetRendering(std::move(image));
}

void QtPatternPicture::SetRendering(QImage image) { picTmp_ = std::move(image); }

void QtPatternPicture::Repaint(Mode mode) {
  mode_ = mode;
  transient_ = nullptr;
  update();
}

void QtPatternPicture::SetOverlay(int rank, Painter painter) {
  if (painter)
    overlays_[rank] = std::move(painter);
  else
    overlays_.erase(rank);
  update();
}

void QtPatternPicture::SetTransient(Painter painter) {
  transient_ = std::move(painter);
  update();
}

void DrawShownPart(QPainter& p, const QRectF& box, const QImage& rendering) {
  p.fillRect(box, Qt::black);
  if (rendering.isNull() || VisibleWidth <= 0 || VisibleHeight <= 0) return;
  // Only the part of the picture inside the view is copied; beyond the picture's edges
  // the box stays black. The rendering's pixel c - 1 holds column c (PictureMeasure.h).
  const PictureRect v = RenderedPart();
  const QRectF source = QRectF(v.Left, v.Top, v.Width, v.Height).intersected(QRectF(rendering.rect()));
  if (source.isEmpty()) return;
  const double mx = box.width() / v.Width, my = box.height() / v.Height;  // box units per pattern pixel
  const QRectF target(box.left() + (source.left() - v.Left) * mx, box.top() + (source.top() - v.Top) * my,
                      source.width() * mx, source.height() * my);
  p.drawImage(target, rendering, source);
}

void QtPatternPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  if (Magnification > 0) DrawShownPart(p, QRectF(0, 0, VisibleWidth * Magnification, VisibleHeight * Magnification), picTmp_);
  if (mode_ == Mode::Full) {
    for (auto& [rank, painter] : overlays_) {
      p.save();
      painter(p);
      p.restore();
    }
  } else if (mode_ == Mode::Light) {
    if (auto it = overlays_.find(kEllipseRank); it != overlays_.end()) {
      p.save();
      it->second(p);
      p.restore();
    }
  }
  if (transient_) transient_(p);
}

void QtPatternPicture::mousePressEvent(QMouseEvent* e) {
  emit MouseDown(ClassicButton(e->button()), ClassicShift(e->modifiers()), e->position().x(), e->position().y());
}

void QtPatternPicture::mouseMoveEvent(QMouseEvent* e) {
  emit MouseMove(ClassicButton(e->buttons()), ClassicShift(e->modifiers()), e->position().x(), e->position().y());
}

void QtPatternPicture::mouseReleaseEvent(QMouseEvent* e) {
  emit MouseUp(ClassicButton(e->button()), ClassicShift(e->modifiers()), e->position().x(), e->position().y());
}

}  // namespace qv
