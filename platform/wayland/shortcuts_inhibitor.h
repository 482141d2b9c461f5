// A keyboard-shortcuts inhibitor (zwp_keyboard_shortcuts_inhibit_manager_v1):
// while it lives and the compositor agrees, every key typed while `surface`
// has `seat`'s keyboard focus goes to that surface, the compositor's own
// shortcuts included. Made on a connection someone else owns and dispatches
// (the toolkit's): its answers arrive through that connection's default
// queue and reach `changed` from whichever thread dispatches it.
//
//   platform::ShortcutsInhibitor inhibitor =
//       platform::ShortcutsInhibitor::request(display, surface, seat, [](platform::ShortcutsInhibit s) {...});
//   switch (inhibitor.status()) { ... }  // missing / requested, later active or refused
//   inhibitor.reset();                   // or let it go out of scope: the compositor's keys are its own again
//
// The compositor allows one inhibitor per surface and seat and ends the
// connection of a client that asks for a second; the owner keeps at most one
// per window and resets it before asking again.
#pragma once

#include <functional>
#include <memory>

#include "platform/shortcuts_inhibit.h"

struct wl_display;
struct wl_surface;
struct wl_seat;

namespace platform {

class ShortcutsInhibitor {
 public:
  using Changed = std::function<void(ShortcutsInhibit)>;

  ShortcutsInhibitor();  // nothing asked: not_wayland
  ~ShortcutsInhibitor();
  ShortcutsInhibitor(ShortcutsInhibitor&&) noexcept;
  ShortcutsInhibitor& operator=(ShortcutsInhibitor&&) noexcept;
  ShortcutsInhibitor(const ShortcutsInhibitor&) = delete;
  ShortcutsInhibitor& operator=(const ShortcutsInhibitor&) = delete;

  // Asks the compositor. No display: not_wayland; no surface or seat, or a
  // compositor without the manager: missing. Otherwise requested, and
  // `changed` is called with active / refused as the compositor answers
  // (again each time it changes its mind). The manager is looked up with a
  // round trip on a queue of our own, so none of the owner's events are
  // dispatched meanwhile.
  static ShortcutsInhibitor request(wl_display* display, wl_surface* surface, wl_seat* seat, Changed changed);

  ShortcutsInhibit status() const;
  // Destroys the inhibitor (the request reaches the compositor at once).
  void reset();
  // Forgets the inhibitor without a word to the compositor: for when the
  // connection has already gone (the toolkit has ended), which took it along;
  // the client-side objects are left to the process's end.
  void abandon();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
