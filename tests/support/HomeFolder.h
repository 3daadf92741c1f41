// The home folder is the default base folder of every data location; a test sets its own
// for its lifetime and the previous one comes back afterwards.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace qv::test {

class HomeFolder {
 public:
  explicit HomeFolder(const std::string& home) {
    if (const char* h = std::getenv("HOME")) saved_ = h;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeFolder() {
    if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    else ::unsetenv("HOME");
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace qv::test
