// Which backend serves each desktop capability on this session, or that none
// does: what the bus's DesktopSupport property and `morvath-t60r status` show,
// so that a user can see why, for example, a game switches no profile.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foreground_window.h"
#include "platform/pointer_system.h"
#include "platform/sideways_scroll.h"
#include "platform/tray_host.h"

namespace mt {

// (capability, backend) pairs, capabilities in a fixed order:
// "foreground", "pointer", "scroll", "tray", "keys".
using DesktopSupport = std::vector<std::pair<std::string, std::string>>;

struct DesktopFacts {
  platform::SessionHints session;
  platform::ForegroundBackend foreground_wanted = platform::ForegroundBackend::none;
  std::string foreground_serving = "none";  // the open source's backend_name(), "none"
  bool kwin_script_running = false;
  bool gnome_extension_enabled = false;
  platform::PointerBackend pointer = platform::PointerBackend::none;
  platform::ScrollBackend scroll = platform::ScrollBackend::none;  // the one that opened
  bool x11_windows = false;  // an X server's windows are reached (key grab)
  platform::TrayHost tray = platform::TrayHost::none;  // the notification area the icon is on (or would be)
  bool shortcuts_inhibit = false;  // the Wayland compositor offers the keyboard-shortcuts inhibitor
  std::string qt_platform;         // QT_QPA_PLATFORM, which Option inherits ("xcb": Option on XWayland)
};

// Backends by name:
//   foreground: "kwin-script", "gnome-extension", "wlroots", "x11", "xwayland"
//               (a Wayland session where only X11 windows are seen), "none";
//   pointer:    platform::pointer_backend_name();
//   scroll:     "uinput", "wlr-virtual-pointer", "xtest" on X11, "xwayland"
//               (XTest of a Wayland session's X server: X11 windows only),
//               "none";
//   tray:       platform::tray_host_name(): "statusnotifier", "x11", "none";
//   keys:       how Option takes keys while it records: "x11" (the keyboard grab),
//               "shortcuts-inhibit" (Wayland: the compositor passes its shortcuts
//               to Option's window), "own window only" (a compositor without it),
//               "xwayland (X11 programs only)" (Option on X11 in a Wayland
//               session: its grab holds the X11 programs only), "none".
DesktopSupport desktop_support(const DesktopFacts& facts);

}  // namespace mt
