// Which backend serves each desktop capability on this session, or that none
// does: what the bus's DesktopSupport property and `morvath-t60r status` show,
// so that a user can see why, for example, a game switches no profile.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foreground_window.h"
#include "platform/pointer_system.h"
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
  bool x11_windows = false;  // an X server's windows are reached (scroll, key grab)
  platform::TrayHost tray = platform::TrayHost::none;  // the notification area the icon is on (or would be)
};

// Backends by name:
//   foreground: "kwin-script", "gnome-extension", "wlroots", "x11", "xwayland"
//               (a Wayland session where only X11 windows are seen), "none";
//   pointer:    platform::pointer_backend_name();
//   scroll, keys: "x11", "xwayland" (X11 windows only), "none";
//   tray:       platform::tray_host_name(): "statusnotifier", "x11", "none".
DesktopSupport desktop_support(const DesktopFacts& facts);

}  // namespace mt
