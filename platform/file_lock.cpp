#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

namespace platform {

namespace {

// Opens (making it when missing) the lock file. O_NONBLOCK keeps a pipe
// planted under the name from holding the open; O_NOFOLLOW refuses a link,
// which would otherwise make the file wherever it points.
int open_lock_file(const std::string& path, LockStatus& why) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = errno == ELOOP || errno == EISDIR || errno == ENXIO ? LockStatus::refused : LockStatus::failed;
    return -1;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = LockStatus::refused;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool try_flock(int fd, bool& busy) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    busy = errno == EWOULDBLOCK;
    return false;
  }
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  // Closing the only descriptor of this open drops the lock.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileLock FileLock::acquire(const std::string& path, std::chrono::milliseconds wait, LockStatus* status) {
  LockStatus why = LockStatus::failed;
  auto report = [&](LockStatus s) {
    if (status) *status = s;
  };
  const int fd = open_lock_file(path, why);
  if (fd < 0) {
    report(why);
    return FileLock();
  }
  // flock() has no time limit of its own: ask without blocking and wait in
  // short, growing steps. Holders keep the lock for one file's rewrite, so
  // the first steps nearly always find it free.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto step = std::chrono::microseconds(100);
  for (;;) {
    bool busy = false;
    if (try_flock(fd, busy)) {
      report(LockStatus::locked);
      return FileLock(fd);
    }
    const auto now = std::chrono::steady_clock::now();
    if (!busy || now >= deadline) {
      ::close(fd);
      report(busy ? LockStatus::timed_out : LockStatus::failed);
      return FileLock();
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline - now));
    step = std::min(step * 2, std::chrono::microseconds(2000));
  }
}

}  // namespace platform
