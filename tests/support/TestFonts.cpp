#include "support/TestFonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace qv::test {

namespace fs = std::filesystem;

namespace {

std::string& SetName() {
  static std::string name = "dejavu";
  return name;
}

fs::path FontsFolder() {
  const char* data = std::getenv("QV_TEST_DATA");
  return fs::path(data && *data ? data : "tests/data") / "fonts";
}

bool IsFontFile(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".ttf" || ext == ".otf" || ext == ".TTF" || ext == ".OTF" || ext == ".pfb" || ext == ".t1";
}

// The configuration's folder, removed when the process ends.
fs::path& ConfigFolder() {
  static fs::path folder;
  return folder;
}

void RemoveConfigFolder() {
  std::error_code error;
  if (!ConfigFolder().empty()) fs::remove_all(ConfigFolder(), error);
}

std::string XmlText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

bool UseTestFontSet() {
  const char* chosen = std::getenv("QV_TEST_FONTS");
  SetName() = chosen && *chosen ? chosen : "dejavu";
  if (SetName() == "system") return true;
  std::error_code error;
  fs::path folder = FontsFolder() / SetName();
  if (SetName().find('/') != std::string::npos) folder = fs::absolute(SetName(), error);
  bool hasFont = false;
  if (fs::is_directory(folder, error))
    for (const auto& entry : fs::directory_iterator(folder, error))
      if (entry.is_regular_file() && IsFontFile(entry.path())) hasFont = true;
  if (!hasFont) {
    std::fprintf(stderr,
                 "QV_TEST_FONTS=%s: %s holds no font file (.ttf, .otf). Name a set of tests/data/fonts "
                 "(dejavu, nimbus, lato, gothic), a folder of fonts, or system for the machine's own fonts.\n",
                 SetName().c_str(), folder.string().c_str());
    return false;
  }
  char pattern[] = "/tmp/qv-test-fonts-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::fprintf(stderr, "QV_TEST_FONTS: no temporary folder for the font configuration\n");
    return false;
  }
  ConfigFolder() = pattern;
  std::atexit(RemoveConfigFolder);
  // Only the set's folder, with the rendering a Debian desktop configures (grey
  // antialiasing, slight hinting): no system or user folder, no alias, so that every
  // family asked for falls to a font of the set.
  const fs::path config = ConfigFolder() / "fonts.conf";
  std::ofstream out(config);
  out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
      << "  <dir>" << XmlText(folder.string()) << "</dir>\n"
      << "  <cachedir>" << XmlText((ConfigFolder() / "cache").string()) << "</cachedir>\n"
      << "  <match target=\"font\">\n"
      << "    <edit name=\"antialias\" mode=\"assign\"><bool>true</bool></edit>\n"
      << "    <edit name=\"hinting\" mode=\"assign\"><bool>true</bool></edit>\n"
      << "    <edit name=\"hintstyle\" mode=\"assign\"><const>hintslight</const></edit>\n"
      << "    <edit name=\"rgba\" mode=\"assign\"><const>none</const></edit>\n"
      << "    <edit name=\"lcdfilter\" mode=\"assign\"><const>lcddefault</const></edit>\n"
      << "  </match>\n</fontconfig>\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "QV_TEST_FONTS: cannot write %s\n", config.string().c_str());
    return false;
  }
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  unsetenv("FONTCONFIG_PATH");
  return true;
}

std::string TestFontSetName() { return SetName(); }

const std::vector<TestFontSet>& CommittedFontSets() {
  static const std::vector<TestFontSet> sets{
      {"DejaVu Sans", "dejavu", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}},
      {"Nimbus Sans", "nimbus", {"NimbusSans-Regular.otf", "NimbusSans-Bold.otf"}},
      {"Lato", "lato", {"Lato-Regular.ttf", "Lato-Bold.ttf"}},
      {"URW Gothic", "gothic", {"URWGothic-Book.otf", "URWGothic-Demi.otf"}},
      {"Quorvane Wide Test", "", {"QvWideTest.ttf"}},
  };
  return sets;
}

QString LoadFontSet(const TestFontSet& set) {
  QString family;
  for (const char* file : set.files) {
    const fs::path path = FontsFolder() / set.folder / file;
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path.string()));
    if (id < 0) return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) return {};
    if (family.isEmpty()) family = families.front();
  }
  return family;
}

}  // namespace qv::test
