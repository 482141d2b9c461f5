#include "platform/document_opener.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::OpenerStatus;

// $PATH holds only a scratch folder with (or without) a stand-in xdg-open.
class DocumentOpenerTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path doc;
  std::string saved_path;

  void SetUp() override {
    char tmpl[] = "/tmp/desktop_opener_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::create_directory(dir / "bin");
    doc = dir / "guide with spaces.html";
    std::ofstream(doc) << "<html></html>\n";
    if (const char* p = std::getenv("PATH")) saved_path = p;
    setenv("PATH", (dir / "bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(dir);
  }

  void opener(const std::string& body) {
    fs::path p = dir / "bin" / "xdg-open";
    std::ofstream(p) << body;
    fs::permissions(p, fs::perms::owner_all);
  }

  // Waits for the report the way the window does: until the pipe is readable.
  static platform::OpenerReport wait_report(int fd) {
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 20000);
    return platform::read_opener_report(fd);
  }
};

TEST_F(DocumentOpenerTest, ReportsHowTheOpenerEnded) {
  struct Case {
    const char* name;
    std::string script;
    OpenerStatus status;
    int code;
  };
  // Every script first checks that it got the document as its one argument.
  const std::string check = "#!/bin/sh\n[ \"$#\" = 1 ] && [ \"$1\" = '" + doc.string() + "' ] || exit 9\n";
  const Case cases[] = {
      {"opened", check + "exit 0\n", OpenerStatus::opened, 0},
      {"no program for the type", check + "exit 3\n", OpenerStatus::opener_failed, 3},
      {"action failed", check + "exit 4\n", OpenerStatus::opener_failed, 4},
      {"killed", check + "kill -9 $$\n", OpenerStatus::opener_failed, 128 + 9},
      {"cannot be started", "#!/nonexistent/interpreter\n", OpenerStatus::start_failed, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opener(c.script);
    platform::OpenerStart s = platform::start_opening(doc.string());
    ASSERT_EQ(s.status, OpenerStatus::running);
    ASSERT_GE(s.report_fd, 0);
    platform::OpenerReport r = wait_report(s.report_fd);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.code, c.code);
  }
}

TEST_F(DocumentOpenerTest, TellsWhatIsMissingWithoutStartingAnything) {
  fs::path marker = dir / "ran";
  opener("#!/bin/sh\ntouch '" + marker.string() + "'\n");
  platform::OpenerStart s = platform::start_opening((dir / "no-such-guide.html").string());
  EXPECT_EQ(s.status, OpenerStatus::no_document);
  EXPECT_EQ(s.report_fd, -1);
  EXPECT_EQ(platform::start_opening("").status, OpenerStatus::no_document);

  fs::remove(dir / "bin" / "xdg-open");
  s = platform::start_opening(doc.string());
  EXPECT_EQ(s.status, OpenerStatus::no_opener);
  EXPECT_EQ(s.report_fd, -1);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(DocumentOpenerTest, AReportReaderThatGivesUpEarlyHarmsNothing) {
  // The window may close while the opener still runs: the read end goes first.
  fs::path go = dir / "go", done = dir / "done";
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(done.c_str(), 0600), 0);
  int done_fd = open(done.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(done_fd, 0);
  opener("#!/bin/sh\nread line < '" + go.string() + "'\necho done > '" + done.string() + "'\n");
  platform::OpenerStart s = platform::start_opening(doc.string());
  ASSERT_EQ(s.status, OpenerStatus::running);
  // Not ready yet: nothing to read, and reading does not block.
  EXPECT_EQ(platform::read_opener_report(s.report_fd).status, OpenerStatus::unknown);
  std::ofstream(go) << "go\n";
  // The opener still runs to its end (it was detached, not taken down with us).
  pollfd p{done_fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 20000), 1);
  close(done_fd);
}

}  // namespace
