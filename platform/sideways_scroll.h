// Sideways scrolling as a wheel of Monitor's own: the tilt action's way to
// the window under the pointer. One backend serves the whole session, chosen
// once at start (`scroll_backend_order`, tried best first):
// - uinput: a virtual pointer device in the kernel
//   (platform/uinput/uinput_pointer.h); every compositor and X server takes
//   it like a real mouse;
// - wlr-virtual-pointer: a virtual pointer of the wlroots compositors
//   (platform/wayland/wlr_virtual_pointer.h), on a Wayland connection of
//   Monitor's own; needs no device node;
// - xtest: horizontal wheel buttons through the X server
//   (platform/x11/x11_window_tree.h); under XWayland it reaches X11 windows
//   only.
#pragma once

#include <vector>

#include "platform/foreground_window.h"

namespace platform {

// A horizontal wheel. Each step is one notch; the desktop sends it to the
// window under the pointer.
class SidewaysScroll {
 public:
  virtual ~SidewaysScroll() = default;
  // steps > 0 scrolls to the right, < 0 to the left, 0 sends nothing.
  // False when the steps could not be sent.
  virtual bool scroll_sideways(int steps) = 0;
  // scroll_backend_name() of the backend.
  virtual const char* backend_name() const = 0;
};

enum class ScrollBackend {
  none,                 // no desktop, or nothing that reaches one
  uinput,               // the kernel's virtual input device
  wlr_virtual_pointer,  // zwlr_virtual_pointer_v1 of a wlroots compositor
  xtest,                // the X server's XTest (XWayland's on a Wayland session)
};

// The backends worth trying on this session, best first; empty without a
// desktop. uinput first everywhere (it reaches every window), the wlroots
// virtual pointer on a Wayland session that is neither KDE nor GNOME, XTest
// where an X display is named.
std::vector<ScrollBackend> scroll_backend_order(const SessionHints& session);

// "uinput", "wlr-virtual-pointer", "xtest", "none".
const char* scroll_backend_name(ScrollBackend backend);

}  // namespace platform
