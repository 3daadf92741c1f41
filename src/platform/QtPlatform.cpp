#include "platform/QtPlatform.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <algorithm>

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QUrl>

#include "common/RuntimeError.h"

namespace qv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

std::string QtFilterFromClassic(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    out << parts[i] + " (" + pattern + ")";
  }
  return S(out.join(";;"));
}

QtPlatform::QtPlatform() = default;
QtPlatform::~QtPlatform() = default;

MsgResult QtPlatform::MsgBox(const std::string& prompt, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  QMessageBox box(dialogParent ? dialogParent() : nullptr);
  box.setWindowTitle(Q(title));
  box.setTextFormat(Qt::PlainText);  // names and paths inside a message are never markup
  box.setText(Q(prompt));
  switch (icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
  }
  using B = QMessageBox::StandardButton;
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case MsgButtons::OK: set = B::Ok; break;
    case MsgButtons::OKCancel: set = B::Ok | B::Cancel; break;
    case MsgButtons::AbortRetryIgnore: set = B::Abort | B::Retry | B::Ignore; break;
    case MsgButtons::YesNoCancel: set = B::Yes | B::No | B::Cancel; break;
    case MsgButtons::YesNo: set = B::Yes | B::No; break;
    case MsgButtons::RetryCancel: set = B::Retry | B::Cancel; break;
  }
  box.setStandardButtons(set);
  const std::function<void()> after = aroundMessage ? aroundMessage() : nullptr;
  const int answer = box.exec();
  if (after) after();
  switch (answer) {
    case B::Ok: return MsgResult::OK;
    case B::Abort: return MsgResult::Abort;
    case B::Retry: return MsgResult::Retry;
    case B::Ignore: return MsgResult::Ignore;
    case B::Yes: return MsgResult::Yes;
    case B::No: return MsgResult::No;
    default: return MsgResult::Cancel;
  }
}

std::optional<std::string> QtPlatform::InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
  bool ok = false;
  // An input box asked without a title carries the program's name, as the message boxes do.
  const std::string shownTitle = title.empty() ? "Quorvane" : title;
  QString text = QInputDialog::getText(dialogParent ? dialogParent() : nullptr, Q(shownTitle), Q(prompt),
                                       QLineEdit::Normal, Q(defaultText), &ok);
  if (!ok) return std::nullopt;
  return S(text);
}

FileDialogResult QtPlatform::FileDialog(const FileDialogRequest& r) {
  QFileDialog dlg(dialogParent ? dialogParent() : nullptr, Q(r.title), Q(r.initDir));
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save ? QFileDialog::AnyFile : (r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
  if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  QStringList filters = Q(QtFilterFromClassic(r.filter)).split(";;", Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    int idx = r.filterIndex - 1;
    if (idx >= 0 && idx < filters.size()) dlg.selectNameFilter(filters[idx]);
  }
  if (!r.fileName.empty()) dlg.selectFile(Q(r.fileName));
  FileDialogResult res;
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return res;
  res.cancelled = false;
  res.fileName = S(dlg.selectedFiles().first());
  res.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
  if (res.filterIndex < 1) res.filterIndex = 1;
  return res;
}

PrintDialogResult QtPlatform::PrintDialog(const PrintDialogRequest& r) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPrintDialog dlg(&printer, dialogParent ? dialogParent() : nullptr);
  dlg.setWindowTitle(Q(r.title));
  PrintDialogResult res;
  if (dlg.exec() != QDialog::Accepted) return res;
  res.cancelled = false;
  // Without a printer the dialog prints to a file (PDF).
  if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
    res.pdfFile = S(printer.outputFileName());
  else
    res.printer = S(printer.printerName());
  res.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  res.copies = printer.copyCount();
  const QSizeF paper = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  res.pageWidthMm = paper.width();
  res.pageHeightMm = paper.height();
  return res;
}

void SetUpPrinter(QPrinter& printer, const PrintDialogResult& choice) {
  if (!choice.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(choice.pdfFile));
  } else {
    printer.setPrinterName(Q(choice.printer));
  }
  if (choice.pageWidthMm > 0 && choice.pageHeightMm > 0)
    printer.setPageSize(QPageSize(QSizeF(choice.pageWidthMm, choice.pageHeightMm), QPageSize::Millimeter));
  printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, choice.copies));
}

std::optional<std::string> QtPlatform::ChooseFolder(const std::string& title, const std::string& initial) {
  QString dir = QFileDialog::getExistingDirectory(dialogParent ? dialogParent() : nullptr, Q(title), Q(initial));
  if (dir.isEmpty()) return std::nullopt;
  return S(dir);
}

std::optional<int32_t> QtPlatform::ChooseColor(int32_t initial) {
  const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor c = QColorDialog::getColor(start, dialogParent ? dialogParent() : nullptr);
  if (!c.isValid()) return std::nullopt;
  return static_cast<int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

std::optional<FontChoice> QtPlatform::ChooseFont(const FontChoice& initial) {
  QFont start(Q(initial.name));
  start.setPointSizeF(initial.size > 0 ? initial.size : 10);
  start.setBold(initial.bold);
  start.setItalic(initial.italic);
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start, dialogParent ? dialogParent() : nullptr);
  if (!ok) return std::nullopt;
  return FontChoice{S(f.family()), f.pointSizeF(), f.bold(), f.italic()};
}

void QtPlatform::DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); }

void QtPlatform::SetStatusText(StatusPanel panel, const std::string& text) {
  if (onStatusText) onStatusText(panel, text);
}
void QtPlatform::ShowCancelPanel(bool visible) {
  if (onCancelPanel) onCancelPanel(visible);
}
void QtPlatform::SetProgress(bool visible, long value, long maximum) {
  if (onProgress) onProgress(visible, value, maximum);
}
void QtPlatform::Beep() { QApplication::beep(); }

void QtPlatform::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(Q(text)); }
std::string QtPlatform::ClipboardText() { return S(QGuiApplication::clipboard()->text()); }

QSettings& QtPlatform::Settings(const std::string& app) {
  if (!settings_) settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quorvane", Q(app));
  return *settings_;
}

namespace {

// The stored names ("section/key") that name `section`/`key` without regard to case.
QStringList MatchingKeys(QSettings& s, const QString& section, const QString& key) {
  QStringList found;
  for (const QString& group : s.childGroups()) {
    if (group.compare(section, Qt::CaseInsensitive) != 0) continue;
    s.beginGroup(group);
    const QStringList keys = s.childKeys();
    s.endGroup();
    for (const QString& k : keys) {
      if (k.compare(key, Qt::CaseInsensitive) == 0) found << group + "/" + k;
    }
  }
  return found;
}

}  // namespace

std::string QtPlatform::GetSetting(const std::string& app, const std::string& section, const std::string& key,
                                   const std::string& defaultValue) {
  QSettings& s = Settings(app);
  const QString exact = Q(section + "/" + key);
  QString name = exact;
  if (!s.contains(exact)) {
    const QStringList found = MatchingKeys(s, Q(section), Q(key));
    if (found.isEmpty()) return defaultValue;
    name = found.front();
  }
  const QVariant v = s.value(name);
  // An INI value with an unquoted comma ("0,001") comes back as a list: its text is
  // the items joined again.
  if (v.typeId() == QMetaType::QStringList) return S(v.toStringList().join(','));
  return S(v.toString());
}

void QtPlatform::SaveSetting(const std::string& app, const std::string& section, const std::string& key,
                             const std::string& value) {
  QSettings& s = Settings(app);
  const QString name = Q(section + "/" + key);
  // One entry per key: a spelling in other letter case is replaced.
  for (const QString& other : MatchingKeys(s, Q(section), Q(key))) {
    if (other != name) s.remove(other);
  }
  s.setValue(name, Q(value));
}

std::string QtPlatform::SettingsFault(const std::string& app) {
  QSettings& s = Settings(app);
  s.childGroups();  // the file is read at the first look
  const QString name = s.fileName();
  QFile file(name);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly))
    return "The settings file " + S(name) + " cannot be read (" + S(file.errorString()) + ").";
  // The reader passes over what it cannot parse and may find a stray key in a binary file:
  // a text with a zero byte or that is no UTF-8 is no settings text either.
  const QByteArray bytes = file.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8.decode(bytes);
  (void)text;
  if (s.status() != QSettings::FormatError && !bytes.contains('\0') && !utf8.hasError()) return {};
  return "The settings file " + S(name) + " cannot be read: it is damaged (no settings text: binary, UTF-16 or cut short).";
}

std::string QtPlatform::SettingsFileName(const std::string& app) { return S(Settings(app).fileName()); }

void QtPlatform::FlushSettings() {
  if (!settings_) return;
  settings_->sync();
  // A file that could not be read (FormatError) is written anew all the same; only a file
  // that cannot be written is a failure.
  if (settings_->status() == QSettings::AccessError || !settings_->isWritable()) {
    Raise(ErrPathFileAccess,
          "Path/File access error: the settings file " + S(settings_->fileName()) + " cannot be written");
  }
}

std::string QtPlatform::ProgramFolder() {
  std::string dir = S(QCoreApplication::applicationDirPath());
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool QtPlatform::OpenHelp(const std::string& file, const std::string& keyword) {
  // The desktop's viewer for the file; a keyword becomes the topic's anchor.
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
  if (!keyword.empty()) url.setFragment(QString::fromStdString(keyword));
  return QDesktopServices::openUrl(url);
}

}  // namespace qv
