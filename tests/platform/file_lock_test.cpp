// The advisory lock the settings writers share: exclusion between processes
// and threads, the wait and its limit, a dead holder, and lock files that
// are refused. Holders in other processes are forked children that report
// over a pipe; nothing waits by sleeping.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::FileLock;
using platform::LockStatus;
using namespace std::chrono_literals;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "file_lock_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    lock_path_ = (dir_ / "config.lock").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A child process that takes the lock, says so with one byte, holds it
  // until it reads a byte (or the other end closes), then ends.
  struct Holder {
    pid_t pid = -1;
    int fd = -1;  // parent's end of a socket pair
  };
  Holder start_holder() const {
    int sv[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(sv[0]);
      FileLock lock = FileLock::acquire(lock_path_, 0ms);
      const char got = lock.held() ? 'L' : 'x';
      if (::write(sv[1], &got, 1) != 1) ::_exit(2);
      char c;
      (void)!::read(sv[1], &c, 1);
      ::_exit(0);
    }
    ::close(sv[1]);
    char got = 0;
    EXPECT_EQ(::read(sv[0], &got, 1), 1);
    EXPECT_EQ(got, 'L') << "the child did not get the lock";
    return Holder{pid, sv[0]};
  }
  static void finish(Holder& h, bool kill_it) {
    if (kill_it) ::kill(h.pid, SIGKILL);
    else (void)!::write(h.fd, "q", 1);
    int status = 0;
    ::waitpid(h.pid, &status, 0);
    ::close(h.fd);
  }

  fs::path dir_;
  std::string lock_path_;
};

TEST_F(FileLockTest, OneHolderAtATimeAcrossProcessesAndThreads) {
  LockStatus why = LockStatus::failed;
  {
    FileLock mine = FileLock::acquire(lock_path_, 0ms, &why);
    ASSERT_TRUE(mine.held());
    EXPECT_EQ(why, LockStatus::locked);
    EXPECT_TRUE(fs::is_regular_file(lock_path_)) << "made when missing";

    // Another thread of this process waits like another process would.
    auto other = std::async(std::launch::async, [&] {
      LockStatus s = LockStatus::locked;
      FileLock l = FileLock::acquire(lock_path_, 0ms, &s);
      return std::make_pair(l.held(), s);
    }).get();
    EXPECT_FALSE(other.first);
    EXPECT_EQ(other.second, LockStatus::timed_out);

    // Moved, it is still the one hold; released, it is free.
    FileLock moved = std::move(mine);
    EXPECT_FALSE(mine.held());
    EXPECT_TRUE(moved.held());
    EXPECT_FALSE(FileLock::acquire(lock_path_, 0ms).held());
    moved.release();
    EXPECT_TRUE(FileLock::acquire(lock_path_, 0ms).held());
  }

  // A holder in another process: refused without a wait, taken by a wait
  // that outlasts the holder's hold.
  Holder h = start_holder();
  EXPECT_FALSE(FileLock::acquire(lock_path_, 0ms, &why).held());
  EXPECT_EQ(why, LockStatus::timed_out);
  auto waiter = std::async(std::launch::async, [&] { return FileLock::acquire(lock_path_, 60s, &why); });
  finish(h, false);
  FileLock after = waiter.get();
  EXPECT_TRUE(after.held());
  EXPECT_EQ(why, LockStatus::locked);
}

TEST_F(FileLockTest, AHolderThatDiesLetsGo) {
  Holder h = start_holder();
  ASSERT_FALSE(FileLock::acquire(lock_path_, 0ms).held());
  finish(h, true);
  EXPECT_TRUE(FileLock::acquire(lock_path_, 0ms).held());
}

TEST_F(FileLockTest, LockFilesThatAreNotPlainFilesAreRefused) {
  const std::string target = (dir_ / "elsewhere").string();
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    LockStatus expected;
  };
  const Case cases[] = {
      {"link to a missing file", [&](const std::string& p) { ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0); },
       LockStatus::refused},
      {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, LockStatus::refused},
      // A pipe would hold an ordinary open until someone writes to it.
      {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, LockStatus::refused},
      {"missing folder", [](const std::string&) {}, LockStatus::failed},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (dir_ / ("lock" + std::to_string(n++))).string();
    if (c.expected == LockStatus::failed) path = (dir_ / "no" / "lock").string();
    c.make(path);
    LockStatus why = LockStatus::locked;
    EXPECT_FALSE(FileLock::acquire(path, 0ms, &why).held());
    EXPECT_EQ(why, c.expected);
  }
  EXPECT_FALSE(fs::exists(target)) << "nothing made through the link";
}

}  // namespace
