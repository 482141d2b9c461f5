// WindowActivation on an X11 desktop: the window is mapped and raised (an
// iconified window comes back: the window manager restores a window that
// asks to be mapped), then the window manager is asked to activate it with a
// _NET_ACTIVE_WINDOW client message, as a task bar asks (source 2): the
// request stands for the user's click elsewhere, which window managers with
// focus-stealing prevention would otherwise refuse to a program in the
// background. Its own Xlib connection, so the toolkit's is not touched.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window_front.h"
#include "platform/x11/x11_connection.h"

namespace platform {

class X11WindowActivation final : public WindowActivation {
 public:
  // nullptr: the display $DISPLAY names.
  explicit X11WindowActivation(const char* display_name = nullptr);
  bool connected() const { return x_.ok(); }
  // The token is Wayland's; X11 has none to pass on.
  bool activate(std::uint64_t native_window, std::string_view token) override;

 private:
  X11Connection x_;
};

}  // namespace platform
