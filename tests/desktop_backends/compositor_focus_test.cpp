// The pid of the focused window from a compositor's IPC: sway's framing and
// tree, Hyprland's answer and socket path, the agreement with the reported
// window, and both clients against a small socket server of the test's own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/compositor_focus.h"
#include "platform/hyprland/hyprland_ipc.h"
#include "platform/sway/sway_ipc.h"

namespace {

using platform::FocusAnswer;
using platform::FocusQueryStatus;
using platform::SwayFrameStatus;

// "status app_id|title|pid" for one look at an answer.
std::string shown(const FocusAnswer& a) {
  std::string s = platform::focus_query_status_name(a.status);
  if (a.status != FocusQueryStatus::ok) return s;
  return s + " " + a.window.app_id + "|" + a.window.title + "|" + (a.window.pid ? std::to_string(*a.window.pid) : "-");
}

std::string frame(std::uint32_t length, std::uint32_t type, std::string_view payload) {
  std::string s("i3-ipc");
  s.append(reinterpret_cast<const char*>(&length), 4);
  s.append(reinterpret_cast<const char*>(&type), 4);
  return s + std::string(payload);
}

TEST(SwayIpcTest, MessagesAndFrames) {
  EXPECT_EQ(platform::sway_ipc_message(4, ""), frame(0, 4, ""));
  EXPECT_EQ(platform::sway_ipc_message(0, "exit"), frame(4, 0, "exit"));

  const std::string tree = frame(2, 4, "{}");
  struct Case {
    std::string bytes;
    SwayFrameStatus status;
    std::string payload;
  };
  const Case cases[] = {
      {tree, SwayFrameStatus::whole, "{}"},
      {tree + frame(1, 0x80000000u, "x"), SwayFrameStatus::whole, "{}"},  // an event after it waits its turn
      {frame(0, 4, ""), SwayFrameStatus::whole, ""},
      {"", SwayFrameStatus::incomplete, ""},
      {"i3-", SwayFrameStatus::incomplete, ""},
      {tree.substr(0, 13), SwayFrameStatus::incomplete, ""},  // a header cut short
      {tree.substr(0, 15), SwayFrameStatus::incomplete, ""},  // a payload cut short
      {"HTTP/1.1 400", SwayFrameStatus::garbage, ""},
      {"i3-ipX", SwayFrameStatus::garbage, ""},
      {frame(platform::kSwayMaxPayload + 1, 4, ""), SwayFrameStatus::garbage, ""},  // never waited for, never held
      {frame(0xffffffffu, 4, "{}"), SwayFrameStatus::garbage, ""},
  };
  for (const Case& c : cases) {
    platform::SwayFrame f = platform::read_sway_frame(c.bytes);
    EXPECT_EQ(f.status, c.status) << testing::PrintToString(c.bytes);
    if (f.status == SwayFrameStatus::whole) {
      EXPECT_EQ(f.payload, c.payload);
      EXPECT_EQ(f.type, 4u);
    }
  }
}

// GET_TREE, trimmed: two outputs, a tiled native window, a floating
// XWayland one; FOCUS marks where "focused": true goes.
std::string sway_tree(const std::string& focus) {
  auto f = [&](const char* node) { return std::string("\"focused\": ") + (focus == node ? "true" : "false"); };
  return R"({"id": 1, "type": "root", )" + f("root") + R"(, "nodes": [
    {"id": 2, "type": "output", "name": "__i3", "nodes": []},
    {"id": 3, "type": "output", "name": "HEADLESS-1", )" + f("output") + R"(, "nodes": [
      {"id": 4, "type": "workspace", "name": "1", )" + f("workspace") + R"(, "nodes": [
        {"id": 5, "type": "con", "name": "~/src", "app_id": "foot", "pid": 4242, "shell": "xdg_shell", )" +
         f("foot") + R"(, "nodes": []}],
       "floating_nodes": [
        {"id": 6, "type": "floating_con", "name": "Untitled - Notepad", "app_id": null, "pid": 5151,
         "shell": "xwayland", "window_properties": {"class": "notepad.exe", "instance": "notepad.exe"}, )" +
         f("notepad") + R"(, "nodes": []}]}]}]})";
}

TEST(SwayIpcTest, TheFocusedWindowInTheTree) {
  EXPECT_EQ(shown(platform::sway_focused_window(sway_tree("foot"))), "ok foot|~/src|4242");
  EXPECT_EQ(shown(platform::sway_focused_window(sway_tree("notepad"))), "ok notepad.exe|Untitled - Notepad|5151")
      << "an XWayland window is named by its class";
  for (const char* none : {"workspace", "output", "root", "nobody"})
    EXPECT_EQ(platform::sway_focused_window(sway_tree(none)).status, FocusQueryStatus::no_focus) << none;

  // pid values that name no process here.
  const std::string window = R"({"focused": true, "app_id": "a", "name": "t", "pid": )";
  for (const char* pid : {"0", "-1", "1.5", "\"4242\"", "null", "4294967296", "1e300"})
    EXPECT_EQ(shown(platform::sway_focused_window(window + pid + "}")), "ok a|t|-") << pid;

  const std::string whole = sway_tree("foot");
  for (const std::string& bad : {std::string(), std::string("[]"), std::string("null"),
                                 whole.substr(0, whole.size() / 2), std::string("\xff\xfe{"),
                                 std::string("{\"nodes\": 5")})
    EXPECT_EQ(platform::sway_focused_window(bad).status, FocusQueryStatus::bad_reply) << bad;
  EXPECT_EQ(platform::sway_focused_window(R"({"nodes": [1, "x", null, {"nodes": {}}]})").status,
            FocusQueryStatus::no_focus)
      << "children of the wrong kind are passed over";
  // A deep tree is walked without recursion.
  std::string deep;
  for (int i = 0; i < 500; ++i) deep += R"({"nodes": [)";
  deep += R"({"focused": true, "app_id": "deep", "pid": 9})";
  for (int i = 0; i < 500; ++i) deep += "]}";
  EXPECT_EQ(shown(platform::sway_focused_window(deep)), "ok deep||9");
}

TEST(HyprlandIpcTest, TheActiveWindow) {
  struct Case {
    const char* json;
    const char* shown;
  };
  const Case cases[] = {
      {R"({"address": "0x55d1", "class": "foot", "title": "~", "pid": 777, "xwayland": false})", "ok foot|~|777"},
      {R"({"class": "steam_app_620", "title": "Portal 2", "pid": -1})", "ok steam_app_620|Portal 2|-"},
      {R"({"class": "", "title": "", "pid": 12})", "ok ||12"},
      {"{}", "no window focused"},
      {"", "an answer it could not read"},
      {"Invalid", "an answer it could not read"},
      {"unknown request", "an answer it could not read"},
      {R"({"class": "foot", "title": "~", "pid": 7)", "an answer it could not read"},
      {R"({"workspace": {"id": 1}})", "an answer it could not read"},
      {"[]", "an answer it could not read"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(platform::hyprland_active_window(c.json)), c.shown) << c.json;
}

TEST(HyprlandIpcTest, TheSocketPath) {
  struct Case {
    const char* runtime_dir;
    const char* signature;
    std::set<std::string> existing;
    const char* path;
  };
  const std::string run = "/run/user/1000/hypr/abc_1_2/.socket.sock", tmp = "/tmp/hypr/abc_1_2/.socket.sock";
  const Case cases[] = {
      {"/run/user/1000", "abc_1_2", {run, tmp}, run.c_str()},  // today's place first
      {"/run/user/1000/", "abc_1_2", {run}, run.c_str()},
      {"/run/user/1000", "abc_1_2", {tmp}, tmp.c_str()},  // before 0.40
      {"", "abc_1_2", {run, tmp}, tmp.c_str()},
      {"run/user/1000", "abc_1_2", {"run/user/1000/hypr/abc_1_2/.socket.sock"}, ""},  // not a runtime folder
      {"/run/user/1000", "abc_1_2", {}, ""},
      {"/run/user/1000", "", {"/run/user/1000/hypr//.socket.sock"}, ""},
      {"/run/user/1000", "..", {"/run/user/1000/hypr/../.socket.sock"}, ""},
      {"/run/user/1000", ".", {"/run/user/1000/hypr/./.socket.sock"}, ""},
      {"/run/user/1000", "../../../tmp/x", {"/run/user/1000/hypr/../../../tmp/x/.socket.sock"}, ""},
  };
  for (const Case& c : cases) {
    std::string path = platform::hyprland_socket_path(
        c.runtime_dir, c.signature, [&](const std::string& p) { return c.existing.count(p) > 0; });
    EXPECT_EQ(path, c.path) << c.runtime_dir << " " << c.signature;
  }
}

TEST(CompositorFocusTest, OnlyTheSameWindowsPidIsTaken) {
  const platform::ForegroundWindow reported{"foot", std::nullopt, "~/src"};
  auto answer = [](FocusQueryStatus s, std::string app_id, std::string title, std::optional<int> pid) {
    return FocusAnswer{s, platform::ForegroundWindow{std::move(app_id), pid, std::move(title)}};
  };
  struct Case {
    FocusAnswer answer;
    std::optional<int> pid;
    const char* why;
  };
  const Case cases[] = {
      {answer(FocusQueryStatus::ok, "foot", "~/src", 42), 42, "the same window"},
      {answer(FocusQueryStatus::ok, "foot", "~", 42), std::nullopt, "the title differs: another window of foot"},
      {answer(FocusQueryStatus::ok, "org.mozilla.firefox", "~/src", 42), std::nullopt, "the focus moved on"},
      {answer(FocusQueryStatus::ok, "Foot", "~/src", 42), std::nullopt, "app ids are compared exactly"},
      {answer(FocusQueryStatus::ok, "foot", "~/src", std::nullopt), std::nullopt, "no pid told"},
      {answer(FocusQueryStatus::ok, "foot", "~/src", 0), std::nullopt, "pid 0"},
      {answer(FocusQueryStatus::ok, "foot", "~/src", -5), std::nullopt, "a negative pid"},
      {answer(FocusQueryStatus::no_focus, "foot", "~/src", 42), std::nullopt, "no focus"},
      {answer(FocusQueryStatus::timed_out, "foot", "~/src", 42), std::nullopt, "no answer"},
      {answer(FocusQueryStatus::bad_reply, "foot", "~/src", 42), std::nullopt, "a bad answer"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::agreed_pid(c.answer, reported), c.pid) << c.why;
}

// A compositor's socket in a folder of its own: it takes one connection,
// reads a request of `request_size` bytes, sends `pieces` one by one, then
// closes the connection or, `keep_open`, holds it until the test ends.
class FakeIpcServer {
 public:
  FakeIpcServer(std::size_t request_size, std::vector<std::string> pieces, bool keep_open = false) {
    char folder[] = "/tmp/mt-ipc-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    path_ = folder_ + "/socket";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 1) != 0 || ::pipe(release_) != 0)
      return;
    thread_ = std::thread([this, request_size, pieces = std::move(pieces), keep_open] {
      if (!wait_readable(listener_)) return;
      int c = ::accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      char buf[256];
      while (request_.size() < request_size && wait_readable(c)) {
        ssize_t n = ::recv(c, buf, std::min(sizeof buf, request_size - request_.size()), 0);
        if (n <= 0) break;
        request_.append(buf, static_cast<std::size_t>(n));
      }
      for (const std::string& p : pieces) ::send(c, p.data(), p.size(), MSG_NOSIGNAL);
      if (keep_open) wait_readable(-1);
      ::close(c);
    });
  }
  ~FakeIpcServer() {
    finish();
    if (release_[0] >= 0) ::close(release_[0]);
    if (listener_ >= 0) ::close(listener_);
    if (!path_.empty()) ::unlink(path_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  bool ok() const { return thread_.joinable(); }
  const std::string& path() const { return path_; }
  // Lets the server go and returns what the client sent.
  const std::string& finish() {
    if (release_[1] >= 0) ::close(release_[1]);  // wakes the thread
    release_[1] = -1;
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  // Until fd is readable (false once the test lets go); fd -1 waits for that alone.
  bool wait_readable(int fd) {
    pollfd p[2] = {{release_[0], POLLIN, 0}, {fd, POLLIN, 0}};
    ::poll(p, fd < 0 ? 1 : 2, -1);
    return !p[0].revents && fd >= 0 && p[1].revents;
  }

  std::string folder_, path_, request_;
  int listener_ = -1;
  int release_[2] = {-1, -1};
  std::thread thread_;
};

// A stalled server is given a short time; one that answers a long one, so
// that a busy machine does not turn its answer into a time-out.
constexpr std::chrono::milliseconds kShortLimit{100}, kLongLimit{10000};
std::chrono::milliseconds limit_for(const char* shown) {
  return std::string(shown) == "no answer in time" ? kShortLimit : kLongLimit;
}

TEST(CompositorFocusSocketTest, SwayAnswersAndFailures) {
  const std::string tree = sway_tree("foot");
  const std::string reply = frame(static_cast<std::uint32_t>(tree.size()), 4, tree);
  const std::string request = platform::sway_ipc_message(platform::kSwayGetTree, "");
  struct Case {
    std::vector<std::string> pieces;
    bool keep_open;
    const char* shown;
    const char* what;
  };
  const Case cases[] = {
      {{reply}, false, "ok foot|~/src|4242", "the tree at once"},
      {{reply.substr(0, 3), reply.substr(3, 9), reply.substr(12, 40), reply.substr(52)}, true, "ok foot|~/src|4242",
       "the tree in pieces, the connection kept"},
      {{reply.substr(0, 20)}, false, "unreachable", "closed halfway"},
      {{reply.substr(0, 20)}, true, "no answer in time", "stalls halfway"},
      {{}, true, "no answer in time", "says nothing"},
      {{frame(2, 0, "[]")}, false, "an answer it could not read", "the answer to another message"},
      {{"HTTP/1.1 400 Bad Request\r\n"}, true, "an answer it could not read", "not sway at all"},
      {{frame(0x7fffffffu, 4, "{")}, true, "an answer it could not read", "a length past any tree"},
      {{frame(4, 4, "null")}, false, "an answer it could not read", "a tree that is none"},
  };
  for (const Case& c : cases) {
    FakeIpcServer server(request.size(), c.pieces, c.keep_open);
    ASSERT_TRUE(server.ok());
    platform::SwayFocus sway(server.path(), limit_for(c.shown));
    EXPECT_STREQ(sway.name(), "sway");
    EXPECT_EQ(shown(sway.focused_window()), c.shown) << c.what;
    EXPECT_EQ(server.finish(), request) << "GET_TREE, no payload";
  }
}

TEST(CompositorFocusSocketTest, HyprlandAnswersAndFailures) {
  const std::string json = R"({"class": "foot", "title": "~", "pid": 777})";
  const std::size_t request_size = platform::kHyprlandActiveWindow.size();
  struct Case {
    std::vector<std::string> pieces;
    bool keep_open;
    const char* shown;
  };
  const Case cases[] = {
      {{json}, false, "ok foot|~|777"},
      {{json.substr(0, 10), json.substr(10)}, false, "ok foot|~|777"},
      {{"{}"}, false, "no window focused"},
      {{json}, true, "no answer in time"},  // read to the end: an answer is whole when Hyprland closes
      {{}, false, "an answer it could not read"},
      {{std::string(platform::kHyprlandMaxReply + 1, ' ')}, false, "an answer it could not read"},
  };
  for (const Case& c : cases) {
    FakeIpcServer server(request_size, c.pieces, c.keep_open);
    ASSERT_TRUE(server.ok());
    platform::HyprlandFocus hyprland(server.path(), limit_for(c.shown));
    EXPECT_EQ(shown(hyprland.focused_window()), c.shown) << c.pieces.size() << " pieces";
    EXPECT_EQ(server.finish(), "j/activewindow");
  }
}

TEST(CompositorFocusSocketTest, NoCompositorThere) {
  const std::string too_long = "/tmp/" + std::string(200, 'x');
  for (const std::string& path : {std::string("/nonexistent/mt/socket"), std::string(""), too_long,
                                  std::string("/tmp/a\0b", 8)}) {
    EXPECT_EQ(platform::SwayFocus(path, kShortLimit).focused_window().status, FocusQueryStatus::unreachable) << path;
    EXPECT_EQ(platform::HyprlandFocus(path, kShortLimit).focused_window().status, FocusQueryStatus::unreachable)
        << path;
  }
  // A file that is not a socket.
  char file[] = "/tmp/mt-ipc-file-XXXXXX";
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(platform::SwayFocus(file, kShortLimit).focused_window().status, FocusQueryStatus::unreachable);
  ::unlink(file);
}

}  // namespace
