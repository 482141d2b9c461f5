#include "platform/document_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/process_launcher.h"

extern char** environ;

namespace platform {
namespace {

struct Report {
  int status;
  int code;
};

void send_report(int fd, OpenerStatus status, int code) {
  Report r{static_cast<int>(status), code};
  ssize_t ignored = write(fd, &r, sizeof r);
  (void)ignored;
}

int above_std(int fd) {
  if (fd >= 3) return fd;
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

bool make_pipe(int& r, int& w) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  r = above_std(fds[0]);
  w = above_std(fds[1]);
  if (r >= 0 && w >= 0) return true;
  if (r >= 0) close(r);
  if (w >= 0) close(w);
  return false;
}

// The opener: default signals, only the standard descriptors and the exec
// error pipe open. Async-signal-safe calls only.
[[noreturn]] void exec_opener(char* const* args, int err_w, int max_fd) {
  reset_child_for_exec(err_w, max_fd);
  execve(args[0], args, environ);
  int err = errno;
  ssize_t ignored = write(err_w, &err, sizeof err);
  (void)ignored;
  _exit(127);
}

// The watcher: starts the opener, waits for it and reports. It is the
// grandchild of the caller, so it is never a zombie of ours.
[[noreturn]] void watch_opener(char* const* args, int rep_w, int err_r, int err_w, int max_fd) {
  pid_t opener = fork();
  if (opener < 0) {
    send_report(rep_w, OpenerStatus::start_failed, errno);
    _exit(1);
  }
  if (opener == 0) exec_opener(args, err_w, max_fd);
  close(err_w);
  int exec_err = 0;
  ssize_t n;
  while ((n = read(err_r, &exec_err, sizeof exec_err)) < 0 && errno == EINTR) {
  }
  int status = 0;
  while (waitpid(opener, &status, 0) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof exec_err))
    send_report(rep_w, OpenerStatus::start_failed, exec_err);
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    send_report(rep_w, OpenerStatus::opened, 0);
  else if (WIFEXITED(status))
    send_report(rep_w, OpenerStatus::opener_failed, WEXITSTATUS(status));
  else
    send_report(rep_w, OpenerStatus::opener_failed, 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
  _exit(0);
}

}  // namespace

OpenerStart start_opening(std::string_view path) {
  OpenerStart out;
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    out.status = OpenerStatus::no_document;
    return out;
  }
  std::string file(path);
  struct stat st;
  if (stat(file.c_str(), &st) != 0) {
    out.status = OpenerStatus::no_document;
    return out;
  }
  std::string opener = find_in_path("xdg-open");
  if (opener.empty()) {
    out.status = OpenerStatus::no_opener;
    return out;
  }
  // The opener takes a leading '-' for an option.
  if (file[0] == '-') file.insert(0, "./");
  char* args[] = {opener.data(), file.data(), nullptr};

  const int max_fd = descriptor_limit();

  int rep_r = -1, rep_w = -1, err_r = -1, err_w = -1;
  if (!make_pipe(rep_r, rep_w)) {
    out.code = errno;
    return out;
  }
  if (!make_pipe(err_r, err_w)) {
    out.code = errno;
    close(rep_r);
    close(rep_w);
    return out;
  }

  pid_t middle = fork();
  if (middle < 0) {
    out.code = errno;
    for (int fd : {rep_r, rep_w, err_r, err_w}) close(fd);
    return out;
  }
  if (middle == 0) {
    close(rep_r);
    setsid();
    pid_t watcher = fork();
    if (watcher < 0) {
      send_report(rep_w, OpenerStatus::start_failed, errno);
      _exit(1);
    }
    if (watcher > 0) _exit(0);
    watch_opener(args, rep_w, err_r, err_w, max_fd);
  }

  close(rep_w);
  close(err_r);
  close(err_w);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  fcntl(rep_r, F_SETFL, fcntl(rep_r, F_GETFL) | O_NONBLOCK);
  out.status = OpenerStatus::running;
  out.report_fd = rep_r;
  return out;
}

OpenerReport read_opener_report(int fd) {
  OpenerReport out;
  if (fd < 0) return out;
  Report r{};
  ssize_t n;
  while ((n = read(fd, &r, sizeof r)) < 0 && errno == EINTR) {
  }
  close(fd);
  if (n != static_cast<ssize_t>(sizeof r)) return out;
  switch (static_cast<OpenerStatus>(r.status)) {
    case OpenerStatus::opened:
    case OpenerStatus::start_failed:
    case OpenerStatus::opener_failed:
      out.status = static_cast<OpenerStatus>(r.status);
      out.code = r.code;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace platform
