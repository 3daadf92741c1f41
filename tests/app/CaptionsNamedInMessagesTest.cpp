// The menu entries and buttons that the program's messages name are there under the words the
// messages use. Generated: every text of the program's sources that names a caption (between
// ">>" and "<<", in double quotes, or a menu path "'A' 'B'", "menu A/B" or ">>A<< / >>B<<") is compared
// with the captions of every window as the started program shows them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EveryWindow.h"
#include "app/ProjectWindowsFixture.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string Plain(QString text) { return text.remove('&').trimmed().toStdString(); }

// The string literals of a source file, adjacent ones (separated by blanks and comments only)
// joined as the compiler joins them, escapes read.
std::vector<std::string> Literals(const std::string& src) {
  std::vector<std::string> out;
  bool joining = false;
  const size_t n = src.size();
  for (size_t i = 0; i < n;) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (src.compare(i, 2, "/*") == 0) {
      const size_t e = src.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
      continue;
    }
    const char c = src[i];
    if (c == '\'') {
      size_t j = i + 1;
      while (j < n && src[j] != '\'') j += src[j] == '\\' ? 2 : 1;
      i = j + 1;
      joining = false;
      continue;
    }
    if (c == '"') {
      std::string s;
      size_t j = i + 1;
      for (; j < n && src[j] != '"'; ++j) {
        if (src[j] != '\\' || j + 1 >= n) {
          s += src[j];
          continue;
        }
        const char e = src[++j];
        s += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
      }
      if (joining && !out.empty()) out.back() += s;
      else out.push_back(s);
      joining = true;
      i = j + 1;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) joining = false;
    ++i;
  }
  return out;
}

struct Named {
  std::vector<std::string> path;  // one caption, or a menu and its entries
  std::string where;
};

// A name in a message that is no caption: a name of the code (one word in CamelCase, as
// "OnTheFly", a marker type), a file name, a line of a file, a key, a letter or a byte order.
bool NoCaption(const std::string& x) {
  static const std::regex code("[A-Za-z_]*[a-z][A-Z][A-Za-z0-9_]*|\\S+\\.[A-Za-z]+|[^A-Za-z]*|[A-Z0-9]{1,2}|\\[.*");
  static const std::set<std::string> keys = {"Shift", "Ctrl", "Enter"};
  return std::regex_match(x, code) || keys.count(x) > 0 ||
         std::isspace(static_cast<unsigned char>(x[0]));
}

// Distributions, which lists name, and values of files that messages quote: no captions.
const std::set<std::string> kQuotedData = {"Gross from Corrected", "Merged", "Si powder", "Quorvane"};

std::vector<Named> NamesInMessages(const fs::path& sources, const std::set<std::string>& captions) {
  std::vector<Named> out;
  const std::regex menuPath("'([^']+)' '([^']+)'");
  const std::regex slashPath("menu ([A-Z][A-Za-z]+)/(.+?)(?= of the | and |\\)| =>|!|$)");
  const std::regex arrows(">>([^<>]+)<<((?: / >>[^<>]+<<)*)");
  const std::regex quoted("\"([^\"]+)\"");
  for (const auto& e : fs::recursive_directory_iterator(sources)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string where = e.path().lexically_relative(sources).string();
    for (const std::string& s : Literals(text.str())) {
      if (captions.count(s)) continue;  // a caption itself, quoting another name in its words
      for (auto it = std::sregex_iterator(s.begin(), s.end(), menuPath); it != std::sregex_iterator(); ++it)
        out.push_back({{(*it)[1], (*it)[2]}, where});
      for (auto it = std::sregex_iterator(s.begin(), s.end(), slashPath); it != std::sregex_iterator(); ++it)
        out.push_back({{(*it)[1], (*it)[2]}, where});
      for (auto it = std::sregex_iterator(s.begin(), s.end(), arrows); it != std::sregex_iterator(); ++it) {
        std::vector<std::string> path = {(*it)[1]};
        const std::string rest = (*it)[2];
        const std::regex more(">>([^<>]+)<<");
        for (auto m = std::sregex_iterator(rest.begin(), rest.end(), more); m != std::sregex_iterator(); ++m)
          path.push_back((*m)[1]);
        if (path.size() == 1 && NoCaption(path[0])) continue;
        out.push_back({path, where});
      }
      for (auto it = std::sregex_iterator(s.begin(), s.end(), quoted); it != std::sregex_iterator(); ++it) {
        const std::string x = (*it)[1];
        if (NoCaption(x) || kQuotedData.count(x)) continue;
        out.push_back({{x}, where});
      }
    }
  }
  return out;
}

// "Copy Distribution ..." names the entry that begins with "Copy Distribution".
bool Names(const std::string& named, const std::string& caption) {
  if (named == caption) return true;
  static const std::regex dots("\\s*\\.\\.\\.$");
  const std::string head = std::regex_replace(named, dots, "");
  return head != named && !head.empty() && caption.rfind(head, 0) == 0;
}

class CaptionsNamedInMessagesTest : public ProjectWindowsTest {
 protected:
  std::vector<std::unique_ptr<QDialog>> dialogs;
};

TEST_F(CaptionsNamedInMessagesTest, EveryCaptionAMessageNamesIsThere) {
  std::vector<QWidget*> windows = {fMainMD};
  for (const OpenableWindow& window : EveryWindow(dialogs)) windows.push_back(window.open());
  QApplication::processEvents();
  // Every caption the windows show, and the entries of every menu by its caption.
  std::set<std::string> captions = {"OK", "Cancel", "Yes", "No"};  // the buttons of a message
  std::map<std::string, std::vector<std::string>> menus;
  for (QWidget* w : windows) {
    ASSERT_NE(w, nullptr);
    captions.insert(Plain(w->windowTitle()));
    for (QAction* a : w->findChildren<QAction*>()) {
      captions.insert(Plain(a->text()));
      if (QMenu* m = a->menu())
        for (QAction* entry : m->actions()) menus[Plain(a->text())].push_back(Plain(entry->text()));
    }
    for (auto* b : w->findChildren<QAbstractButton*>()) captions.insert(Plain(b->text()));
    for (auto* g : w->findChildren<QGroupBox*>()) captions.insert(Plain(g->title()));
    for (auto* l : w->findChildren<QLabel*>()) captions.insert(l->text().toStdString());
    for (auto* t : w->findChildren<QTabBar*>())
      for (int i = 0; i < t->count(); ++i) captions.insert(Plain(t->tabText(i)));
    for (auto* l : w->findChildren<QListWidget*>())
      for (int i = 0; i < l->count(); ++i) captions.insert(l->item(i)->text().toStdString());
    for (auto* c : w->findChildren<QComboBox*>())
      for (int i = 0; i < c->count(); ++i) captions.insert(c->itemText(i).toStdString());
  }
  ASSERT_GT(menus.size(), 30u);
  const auto isCaption = [&](const std::string& named) {
    for (const std::string& c : captions)
      if (Names(named, c) || c.find(">>" + named + "<<") != std::string::npos) return true;
    return false;
  };
  const char* data = std::getenv("QV_TEST_DATA");
  ASSERT_NE(data, nullptr);
  const std::vector<Named> named = NamesInMessages(fs::path(data) / ".." / ".." / "src", captions);
  ASSERT_GT(named.size(), 40u);
  for (const Named& n : named) {
    std::string text;
    for (const std::string& p : n.path) text += (text.empty() ? "" : " / ") + p;
    SCOPED_TRACE(n.where + ": " + text);
    if (n.path.size() == 1) {
      EXPECT_TRUE(isCaption(n.path[0])) << "no window shows the caption \"" << n.path[0] << "\"";
      continue;
    }
    // A menu and its entries, each in the menu before it.
    bool found = menus.count(n.path[0]) > 0;
    EXPECT_TRUE(found) << "no window has the menu \"" << n.path[0] << "\"";
    for (size_t k = 1; found && k < n.path.size(); ++k) {
      found = false;
      for (const auto& [menu, entries] : menus) {
        if (menu != n.path[k - 1]) continue;
        for (const std::string& entry : entries) found = found || Names(n.path[k], entry);
      }
      EXPECT_TRUE(found) << "no menu \"" << n.path[k - 1] << "\" has the entry \"" << n.path[k] << "\"";
    }
  }
}

}  // namespace
}  // namespace qv::test
