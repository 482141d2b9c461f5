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
  return {{"foreground", foreground},
          {"pointer", platform::pointer_backend_name(f.pointer)},
          {"scroll", windows},
          {"tray", platform::tray_host_name(f.tray)},
          {"keys", windows}};
}

}  // namespace mt
