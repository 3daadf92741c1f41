// The folder a benchmark program keeps its files in: one of this run's own under the
// temporary folder (two runs at once must not rewrite each other's files), removed with
// everything in it when the program ends, whichever benchmarks the filter chose, whether or
// not they failed, and also when the program is stopped (Ctrl-C, SIGTERM, SIGHUP, a crash).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvbench {

// A watcher process of its own removes dir once this program has ended, however it ends: it
// reads a pipe whose writing end only this program holds, and the end of the program, by
// any signal too, closes it. The watcher leaves the program's session, so that the Ctrl-C or
// the hang-up that stops the program does not stop it first.
inline void RemoveWhenProgramEnds(const std::filesystem::path& dir) {
  const std::string folder = dir.string();
  char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                        const_cast<char*>("cat >/dev/null; rm -rf -- \"$0\""), const_cast<char*>(folder.c_str()),
                        nullptr};
  int fds[2];
  if (::pipe(fds) != 0) return;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after a fork until the exec.
    ::setsid();
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    ::dup2(fds[0], 0);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execv("/bin/sh", argv);
    ::_exit(127);
  }
  ::close(fds[0]);
  if (pid < 0) {
    ::close(fds[1]);
    return;
  }
  // The writing end stays open for the program's whole life and goes to none of its children.
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

inline std::filesystem::path RunFolder(const std::string& program) {
  struct Own {
    std::filesystem::path dir;
    explicit Own(const std::string& p)
        : dir(std::filesystem::temp_directory_path() / ("qv_bench_" + p + "_" + std::to_string(::getpid()))) {
      std::filesystem::create_directories(dir);
      RemoveWhenProgramEnds(dir);
    }
    ~Own() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  };
  static const Own own(program);
  return own.dir;
}

}  // namespace qvbench
