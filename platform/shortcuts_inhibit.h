// How far a Wayland compositor lets a window have the keys it would otherwise
// keep for its own shortcuts (Super, Alt+Tab, its bindings): the status of a
// keyboard-shortcuts inhibitor (platform/wayland/shortcuts_inhibitor.h) as
// the rest of the program sees it, with or without Wayland support built in.
#pragma once

namespace platform {

enum class ShortcutsInhibit {
  not_wayland,  // the window is no Wayland window (X11, offscreen): nothing to ask
  missing,      // the compositor does not offer the inhibitor (or no seat to ask for)
  requested,    // asked; the compositor has not answered yet (GNOME asks the user first)
  active,       // the compositor passes its shortcuts to the window while it has the focus
  refused,      // the compositor said no, or took it back (the user, a compositor key)
};

constexpr const char* shortcuts_inhibit_name(ShortcutsInhibit s) {
  switch (s) {
    case ShortcutsInhibit::not_wayland: return "not wayland";
    case ShortcutsInhibit::missing: return "missing";
    case ShortcutsInhibit::requested: return "requested";
    case ShortcutsInhibit::active: return "active";
    case ShortcutsInhibit::refused: return "refused";
  }
  return "?";
}

}  // namespace platform
