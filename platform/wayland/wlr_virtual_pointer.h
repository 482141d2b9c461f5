// Sideways scrolling on a wlroots compositor (sway, Hyprland, river, labwc,
// Wayfire) without a device node: a virtual pointer of the compositor's
// (zwlr_virtual_pointer_v1) on a Wayland connection of Monitor's own. The
// compositor adds it to the seat like a mouse and sends its wheel to the
// surface under the pointer.
//
// One notch is, in one frame: axis_discrete on the horizontal axis with value
// ±15 (what a wheel notch scrolls in wl_pointer's units) and ±1 notch, and
// the axis source "wheel"; positive to the right.
//
// The owner watches fd() and calls dispatch() whenever it is readable (a
// socket notifier), so what the compositor sends never piles up.
#pragma once

#include <memory>

#include "platform/sideways_scroll.h"

namespace platform {

class WlrVirtualPointer final : public SidewaysScroll {
 public:
  // The value of one notch in wl_pointer's axis units.
  static constexpr double kNotchValue = 15.0;

  // nullptr: the compositor $WAYLAND_DISPLAY names.
  explicit WlrVirtualPointer(const char* display_name = nullptr);
  ~WlrVirtualPointer() override;
  WlrVirtualPointer(const WlrVirtualPointer&) = delete;
  WlrVirtualPointer& operator=(const WlrVirtualPointer&) = delete;

  // Connected, and the compositor made the pointer.
  bool available() const;
  // The connection's socket; -1 without one.
  int fd() const;
  // Reads and handles whatever the compositor has sent, without waiting.
  // False once the connection is lost; from then on nothing is sent.
  bool dispatch();

  bool scroll_sideways(int steps) override;
  const char* backend_name() const override { return "wlr-virtual-pointer"; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
