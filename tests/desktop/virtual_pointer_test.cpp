// The wlroots virtual pointer as Monitor's sideways wheel, against a small
// compositor of this test's own that offers only the virtual pointer manager
// (optionally) and writes down every request the pointer gets.
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/wayland/wlr_virtual_pointer.h"
#include "virtual-pointer-v1-server.h"

namespace {

class PointerCompositor {
 public:
  explicit PointerCompositor(bool offer) {
    char tmpl[] = "/tmp/mt_pointer_compositor_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    display_ = wl_display_create();
    const char* name = display_ ? wl_display_add_socket_auto(display_) : nullptr;
    saved ? setenv("XDG_RUNTIME_DIR", keep.c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    if (!name) return;
    socket_ = dir_ + "/" + name;
    if (offer) wl_global_create(display_, &zwlr_virtual_pointer_manager_v1_interface, 1, this, bind_manager);
    wl_event_loop* loop = wl_display_get_event_loop(display_);
    stop_fd_ = eventfd(0, EFD_CLOEXEC);
    // Only wakes the loop up to see stopping_.
    auto woken = [](int, uint32_t, void*) { return 0; };
    stop_source_ = wl_event_loop_add_fd(loop, stop_fd_, WL_EVENT_READABLE, woken, nullptr);
    thread_ = std::thread([this, loop] {
      while (!stopping_) {
        wl_event_loop_dispatch(loop, -1);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~PointerCompositor() { stop(); }

  // Ends the compositor: its clients lose their connection.
  void stop() {
    if (thread_.joinable()) {
      stopping_ = true;
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(stop_fd_, &one, sizeof one);
      thread_.join();
    }
    if (stop_source_) wl_event_source_remove(stop_source_);
    stop_source_ = nullptr;
    if (display_) {
      wl_display_destroy_clients(display_);
      wl_display_destroy(display_);
      display_ = nullptr;
    }
    if (stop_fd_ >= 0) close(stop_fd_);
    stop_fd_ = -1;
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    dir_.clear();
  }

  const std::string& socket() const { return socket_; }

  // The requests so far, once there are at least `count` of them (or after
  // a generous wait, for the test to show what came).
  std::vector<std::string> requests(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return log_.size() >= count; });
    return log_;
  }

 private:
  static PointerCompositor* of(wl_resource* r) { return static_cast<PointerCompositor*>(wl_resource_get_user_data(r)); }
  void note(std::string line) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::move(line));
    changed_.notify_all();
  }
  static std::string fixed(wl_fixed_t v) { return std::to_string(wl_fixed_to_int(v)); }

  static void motion(wl_client*, wl_resource* r, uint32_t, wl_fixed_t, wl_fixed_t) { of(r)->note("motion"); }
  static void motion_absolute(wl_client*, wl_resource* r, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    of(r)->note("motion_absolute");
  }
  static void button(wl_client*, wl_resource* r, uint32_t, uint32_t, uint32_t) { of(r)->note("button"); }
  static void axis(wl_client*, wl_resource* r, uint32_t, uint32_t a, wl_fixed_t v) {
    of(r)->note("axis " + std::to_string(a) + " " + fixed(v));
  }
  static void frame(wl_client*, wl_resource* r) { of(r)->note("frame"); }
  static void axis_source(wl_client*, wl_resource* r, uint32_t s) { of(r)->note("source " + std::to_string(s)); }
  static void axis_stop(wl_client*, wl_resource* r, uint32_t, uint32_t) { of(r)->note("stop"); }
  static void axis_discrete(wl_client*, wl_resource* r, uint32_t, uint32_t a, wl_fixed_t v, int32_t d) {
    of(r)->note("discrete " + std::to_string(a) + " " + fixed(v) + " " + std::to_string(d));
  }
  static void destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }
  // By the destroy request, or with the client's connection.
  static void gone(wl_resource* r) { of(r)->note("gone"); }
  static constexpr struct zwlr_virtual_pointer_v1_interface kPointer = {
      motion, motion_absolute, button, axis, frame, axis_source, axis_stop, axis_discrete, destroy};

  static void create(wl_client* client, wl_resource* manager, wl_resource*, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &zwlr_virtual_pointer_v1_interface, 1, id);
    wl_resource_set_implementation(r, &kPointer, of(manager), gone);
    of(manager)->note("create");
  }
  static void manager_destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }
  static constexpr struct zwlr_virtual_pointer_manager_v1_interface kManager = {create, manager_destroy};
  static void bind_manager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &zwlr_virtual_pointer_manager_v1_interface, version, id);
    wl_resource_set_implementation(r, &kManager, data, nullptr);
  }

  std::string dir_, socket_;
  wl_display* display_ = nullptr;
  int stop_fd_ = -1;
  wl_event_source* stop_source_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> log_;
};

std::vector<std::string> notches(int n, int sign) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back("discrete 1 " + std::to_string(15 * sign) + " " + std::to_string(sign));
    out.push_back("source 0");
    out.push_back("frame");
  }
  return out;
}

// One frame per notch: the horizontal axis, ±15 and ±1 notch, from a wheel;
// the pointer goes with its owner.
TEST(WlrVirtualPointer, NotchesAreFramesOfTheHorizontalWheel) {
  PointerCompositor c(true);
  ASSERT_FALSE(c.socket().empty());
  std::vector<std::string> want = {"create"};
  {
    platform::WlrVirtualPointer p(c.socket().c_str());
    ASSERT_TRUE(p.available());
    EXPECT_STREQ(p.backend_name(), "wlr-virtual-pointer");
    EXPECT_TRUE(p.scroll_sideways(-2));
    EXPECT_TRUE(p.scroll_sideways(0));
    EXPECT_TRUE(p.scroll_sideways(1));
    for (const auto& part : {notches(2, -1), notches(1, 1)}) want.insert(want.end(), part.begin(), part.end());
    EXPECT_EQ(c.requests(want.size()), want);
  }
  want.push_back("gone");
  EXPECT_EQ(c.requests(want.size()), want);
}

// A compositor without the protocol, and one that goes away: nothing is
// sent, and the caller is told so.
TEST(WlrVirtualPointer, NoProtocolOrCompositorGoneSendsNothing) {
  PointerCompositor without(false);
  platform::WlrVirtualPointer none(without.socket().c_str());
  EXPECT_FALSE(none.available());
  EXPECT_FALSE(none.scroll_sideways(1));
  EXPECT_EQ(none.fd(), -1);

  PointerCompositor c(true);
  platform::WlrVirtualPointer p(c.socket().c_str());
  ASSERT_TRUE(p.available());
  c.stop();
  // The connection's end is seen at the latest when the next notches go.
  p.dispatch();
  EXPECT_FALSE(p.scroll_sideways(1));
  EXPECT_FALSE(p.available());
}

}  // namespace
