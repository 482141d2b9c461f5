// An advisory lock on a lock file, for programs that share files they each
// rewrite: a writer takes the lock, reads the file again, changes its own
// keys and replaces the file, then lets go, so no writer replaces a file
// from a copy another writer has already outdated.
//
// - The lock is an exclusive flock() on the lock file, made (empty) when
//   missing. It guards whatever files its users agree on; it never guards
//   the lock file's own contents.
// - Every holder is its own open of the file, so threads of one process
//   exclude each other as processes do. It is not recursive: a thread that
//   asks again for a lock it holds waits for itself until the time limit.
// - A holder that dies lets go at once (the system drops its locks).
// - The wait has a limit, so a stopped or hung holder never freezes a
//   window; the caller decides what a lock it did not get means.
// - A lock file that is a link, or not a regular file, is refused.
//
//   platform::LockStatus why;
//   platform::FileLock lock = platform::FileLock::acquire(folder + "config.lock", kWait, &why);
//   ... read, change, replace ...
//   // released when `lock` goes out of scope
#pragma once

#include <chrono>
#include <string>

namespace platform {

enum class LockStatus {
  locked,     // held until release() or destruction
  timed_out,  // another holder kept it for the whole wait
  refused,    // the lock file is a link, a folder, a device or a pipe
  failed,     // the lock file cannot be made or opened (no folder, no permission)
};

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

  // Takes the lock on `path`, waiting at most `wait` for another holder to
  // let go (zero: only when free at once). Never throws.
  static FileLock acquire(const std::string& path, std::chrono::milliseconds wait,
                          LockStatus* status = nullptr);

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
