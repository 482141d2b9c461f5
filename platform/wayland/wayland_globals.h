// What a Wayland compositor offers, asked on a short connection of our own:
// for telling a user what serves a capability on this desktop.
#pragma once

namespace platform {

// The zwp_keyboard_shortcuts_inhibit_manager_v1 name.
inline constexpr char kShortcutsInhibitGlobal[] = "zwp_keyboard_shortcuts_inhibit_manager_v1";

// True when the compositor `display_name` names (nullptr: $WAYLAND_DISPLAY)
// announces a global of that interface. False when it does not or cannot be
// reached.
bool compositor_offers(const char* display_name, const char* interface_name);

}  // namespace platform
