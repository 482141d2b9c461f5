// The window in front on an X11 desktop (or among XWayland's windows): the
// window the window manager names in the root's _NET_ACTIVE_WINDOW, with the
// class of its WM_CLASS, its _NET_WM_PID and its title.
#pragma once

#include <optional>

#include "platform/foreground_window.h"
#include "platform/x11/x11_connection.h"

namespace platform {

class X11Foreground final : public ForegroundWindowSource {
 public:
  explicit X11Foreground(const char* display_name = nullptr);

  bool connected() const { return x_.ok(); }

  // Nothing when there is no active window (or it has gone). The pid is left
  // out when the window gives none or belongs to a program on another
  // machine (its id means nothing here).
  std::optional<ForegroundWindow> foreground_window() override;
  const char* backend_name() const override { return "x11"; }

  // Only the process id of the window in front.
  std::optional<int> foreground_pid();

 private:
  X11Connection x_;
};

}  // namespace platform
