// The keyboard-shortcuts inhibitor for one of our own windows, made on the
// toolkit's Wayland connection with the toolkit's surface and seat for it
// (the compositor only honours the objects that carry the window's focus).
// Its answers come as the toolkit dispatches its connection, on the UI
// thread.
//
//   platform::ShortcutsInhibitor keys =
//       platform::inhibit_window_shortcuts(window, [](platform::ShortcutsInhibit s) { ... });
#pragma once

#include "platform/wayland/shortcuts_inhibitor.h"

class QWindow;

namespace platform {

// The window's surface, once the toolkit has made it (the window has been
// shown); null before and on other platforms. A window shown again after it
// was hidden may have a new one.
wl_surface* wayland_surface_of(QWindow* window);

// not_wayland when the application does not run on Qt's Wayland platform;
// missing without a surface (not shown yet), a seat or the compositor's
// manager; otherwise requested, then as the compositor answers. UI thread.
ShortcutsInhibitor inhibit_window_shortcuts(QWindow* window, ShortcutsInhibitor::Changed changed);

}  // namespace platform
