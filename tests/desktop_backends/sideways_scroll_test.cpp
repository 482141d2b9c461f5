// The sideways scroll backends that need no desktop: which ones a session
// tries, and what the uinput pointer writes for wheel notches.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <linux/input.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sideways_scroll.h"
#include "platform/uinput/uinput_pointer.h"

namespace {

using platform::InputEventData;
using platform::ScrollBackend;
using platform::UinputPointer;
using platform::UinputStatus;

std::string order_of(const platform::SessionHints& s) {
  std::string out;
  for (ScrollBackend b : platform::scroll_backend_order(s)) out += std::string(platform::scroll_backend_name(b)) + " ";
  return out;
}

TEST(ScrollBackendOrder, PerSession) {
  struct Case {
    platform::SessionHints session;  // WAYLAND_DISPLAY, DISPLAY, XDG_CURRENT_DESKTOP
    const char* want;
  };
  const Case cases[] = {
      {{"", ":0", "XFCE", "", "", ""}, "uinput xtest "},
      {{"", ":0", "GNOME", "", "", ""}, "uinput xtest "},
      {{"wayland-1", ":0", "sway", "", "", ""}, "uinput wlr-virtual-pointer xtest "},
      {{"wayland-1", "", "Hyprland", "", "", ""}, "uinput wlr-virtual-pointer "},
      {{"wayland-0", "", "", "", "", ""}, "uinput wlr-virtual-pointer "},
      {{"wayland-0", ":0", "KDE", "", "", ""}, "uinput xtest "},
      {{"wayland-0", "", "ubuntu:GNOME", "", "", ""}, "uinput "},
      {{" ", "\t", "sway", "", "", ""}, ""},
      {{"", "", "", "", "", ""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(order_of(c.session), c.want) << c.session.wayland_display << "|" << c.session.x_display << "|"
                                           << c.session.current_desktop;
}

std::vector<InputEventData> operator+(std::vector<InputEventData> a, const std::vector<InputEventData>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<InputEventData> notches(int n, int sign) {
  std::vector<InputEventData> out;
  for (int i = 0; i < n; ++i) {
    out.push_back({EV_REL, REL_HWHEEL, sign});
    out.push_back({EV_REL, REL_HWHEEL_HI_RES, 120 * sign});
    out.push_back({EV_SYN, SYN_REPORT, 0});
  }
  return out;
}

// One report per notch, the classic wheel and its high-resolution twin
// together, right positive; damaged counts stay bounded and keep their sign.
TEST(UinputPointer, EventsPerNotch) {
  const struct {
    int steps;
    int reports;
    int sign;
  } cases[] = {{1, 1, 1},  {-1, 1, -1}, {3, 3, 1}, {-3, 3, -1}, {0, 0, 1},
               {INT_MAX, platform::kMaxSidewaysNotches, 1}, {INT_MIN, platform::kMaxSidewaysNotches, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::sideways_scroll_events(c.steps), notches(c.reports, c.sign)) << c.steps;
}

// What reaches the node are the kernel's input_event records, whole, in order.
TEST(UinputPointer, WritesKernelRecords) {
  int p[2];
  ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
  const std::vector<InputEventData> events = platform::sideways_scroll_events(-2);
  ASSERT_TRUE(platform::write_input_events(p[1], events));
  close(p[1]);
  std::vector<input_event> got(events.size() + 1);
  ssize_t n = read(p[0], got.data(), got.size() * sizeof(input_event));
  close(p[0]);
  ASSERT_EQ(n, static_cast<ssize_t>(events.size() * sizeof(input_event)));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ((InputEventData{got[i].type, got[i].code, got[i].value}), events[i]) << i;
  }
  // A descriptor that takes no writes is a failure, not a success.
  EXPECT_FALSE(platform::write_input_events(-1, events));
  int r[2];
  ASSERT_EQ(pipe2(r, O_CLOEXEC), 0);
  EXPECT_FALSE(platform::write_input_events(r[0], events));
  close(r[0]);
  close(r[1]);
}

int open_fds() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

// A node that is missing or no uinput node makes no device, says why, and
// leaves nothing open; the invalid handle sends nothing.
TEST(UinputPointer, RefusedNodes) {
  char file[] = "/tmp/mt-uinput-XXXXXX";
  int fd = mkstemp(file);
  ASSERT_GE(fd, 0);
  close(fd);
  const struct {
    const char* node;
    UinputStatus want;
  } cases[] = {{"/nonexistent/uinput", UinputStatus::no_node},
               {"/dev/null", UinputStatus::refused},
               {file, UinputStatus::refused},
               {"/proc/self", UinputStatus::failed}};
  const int before = open_fds();
  for (const auto& c : cases) {
    UinputStatus status = UinputStatus::created;
    UinputPointer p = UinputPointer::create(c.node, &status);
    EXPECT_FALSE(p.valid()) << c.node;
    EXPECT_EQ(status, c.want) << c.node << ": " << platform::uinput_status_text(status);
    EXPECT_FALSE(p.scroll_sideways(1)) << c.node;
  }
  EXPECT_EQ(open_fds(), before);
  unlink(file);
}

// Our device's input folder in sysfs ("/sys/devices/virtual/input/inputN"),
// found by its name; empty when there is none. `count` says how many there are.
std::string our_device(int* count) {
  std::string found;
  *count = 0;
  DIR* d = opendir("/sys/devices/virtual/input");
  while (dirent* e = d ? readdir(d) : nullptr) {
    const std::string folder = std::string("/sys/devices/virtual/input/") + e->d_name;
    FILE* f = std::fopen((folder + "/name").c_str(), "r");
    if (!f) continue;
    char name[128] = {};
    if (std::fgets(name, sizeof name, f) && std::string(name) == "Morvath Monitor sideways scroll\n") {
      ++*count;
      found = folder;
    }
    std::fclose(f);
  }
  if (d) closedir(d);
  return found;
}

// The event node of an input folder: /dev/input/eventN.
std::string event_node(const std::string& folder) {
  std::string node;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = d ? readdir(d) : nullptr)
    if (std::string(e->d_name).rfind("event", 0) == 0) node = std::string("/dev/input/") + e->d_name;
  if (d) closedir(d);
  return node;
}

// Where this process may make input devices (the kernel lane's VM, a desk
// with the udev rule): the device is there once, what one call sends is
// what a reader of its event node gets, and it is gone with the handle.
TEST(UinputPointer, RealDeviceSendsNotchesAndGoesWithItsHandle) {
  UinputStatus status = UinputStatus::failed;
  UinputPointer p = UinputPointer::create(nullptr, &status);
  if (!p.valid()) GTEST_SKIP() << "no uinput here: " << platform::uinput_status_text(status);
  int count = 0;
  const std::string folder = our_device(&count);
  ASSERT_EQ(count, 1);
  const std::string node = event_node(folder);
  ASSERT_FALSE(node.empty()) << folder;
  // devtmpfs has made the node by the time the device is made.
  int fd = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << node << ": " << std::strerror(errno);
  EXPECT_TRUE(p.scroll_sideways(-1));
  EXPECT_TRUE(p.scroll_sideways(2));
  std::vector<InputEventData> got;
  const std::vector<InputEventData> want = notches(1, -1) + notches(2, 1);
  pollfd pf{fd, POLLIN, 0};
  while (got.size() < want.size() && poll(&pf, 1, 5000) > 0) {
    input_event e[16];
    ssize_t n = read(fd, e, sizeof e);
    for (ssize_t i = 0; n > 0 && i < n / static_cast<ssize_t>(sizeof(input_event)); ++i)
      got.push_back({e[i].type, e[i].code, e[i].value});
  }
  close(fd);
  EXPECT_EQ(got, want);

  UinputPointer moved = std::move(p);
  EXPECT_FALSE(p.valid());
  our_device(&count);
  EXPECT_EQ(count, 1);
  moved.close();
  our_device(&count);
  EXPECT_EQ(count, 0);
}

}  // namespace
