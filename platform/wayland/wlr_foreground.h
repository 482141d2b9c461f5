// The window in front on a wlroots compositor (sway, Hyprland, river, labwc,
// Wayfire): a client of the foreign toplevel manager on a Wayland connection
// of its own, separate from the toolkit's. The compositor tells the app id
// and title of every window and which one is activated; it tells no pid.
// Where the compositor's own IPC tells the pid of its focused window (sway,
// Hyprland), a query handed in asks it once per activation, and the pid is
// kept for the window when the compositor names the same window.
//
// The owner watches fd() and calls dispatch() whenever it is readable (a
// socket notifier), so the compositor's events never pile up; a poll of
// foreground_window() reads what has come as well.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/compositor_focus.h"
#include "platform/foreground_window.h"

namespace platform {

class WlrForeground final : public ForegroundWindowSource {
 public:
  // nullptr: the compositor $WAYLAND_DISPLAY names.
  explicit WlrForeground(const char* display_name = nullptr);
  ~WlrForeground() override;
  WlrForeground(const WlrForeground&) = delete;
  WlrForeground& operator=(const WlrForeground&) = delete;

  // Connected, and the compositor offers the toplevel manager.
  bool available() const;
  // The connection's socket; -1 without one.
  int fd() const;
  // Reads and handles whatever the compositor has sent, without waiting.
  // False once the connection is lost (the compositor ended, or it stopped
  // telling): from then on there is no window in front.
  bool dispatch();

  // Asks `query` for the pid of each newly activated window that has none;
  // `failed` hears of answers that did not come (unreachable, timed out,
  // unreadable), for the log.
  void set_focus_query(std::unique_ptr<FocusedWindowQuery> query,
                       std::function<void(FocusQueryStatus)> failed = {});

  std::optional<ForegroundWindow> foreground_window() override;
  const char* backend_name() const override { return "wlroots"; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
