#include "monitor/desktop_support.h"

#include <string_view>

#include "platform/text.h"

namespace mt {

DesktopSupport desktop_support(const DesktopFacts& f) {
  using platform::ForegroundBackend;
  const bool wayland = !platform::trim(f.session.wayland_display, " \t\r\n").empty();
  const std::string x_only = wayland ? "xwayland" : "x11";

  std::string foreground = "none";
  if (f.foreground_wanted == ForegroundBackend::kwin && f.kwin_script_running)
    foreground = "kwin-script";
  else if (f.foreground_wanted == ForegroundBackend::gnome && f.gnome_extension_enabled)
    foreground = "gnome-extension";
  else if (f.foreground_serving == "x11")
    foreground = x_only;
  else if (!f.foreground_serving.empty())
    foreground = f.foreground_serving;

  const std::string windows = f.x11_windows ? x_only : "none";
  // Option runs as an X11 program when the session asks Qt for xcb first.
  const bool option_on_x11 = platform::trim(f.qt_platform, " \t\r\n").substr(0, 3) == "xcb";
  std::string keys = windows;
  if (wayland && option_on_x11)
    keys = f.x11_windows ? "xwayland (X11 programs only)" : "none";
  else if (wayland)
    keys = f.shortcuts_inhibit ? "shortcuts-inhibit" : "own window only";
  std::string scroll = platform::scroll_backend_name(f.scroll);
  if (f.scroll == platform::ScrollBackend::xtest && wayland) scroll = "xwayland";
  return {{"foreground", foreground},
          {"pointer", platform::pointer_backend_name(f.pointer)},
          {"scroll", scroll},
          {"tray", platform::tray_host_name(f.tray)},
          {"keys", keys}};
}

}  // namespace mt
