#include "platform/pointer_system.h"

#include <algorithm>

#include "platform/text.h"

namespace platform {

namespace {

bool blank(std::string_view s) { return trim(s, " \t\r\n").empty(); }

}  // namespace

double desktop_pointer_speed(int pointer_speed) {
  int s = std::clamp(pointer_speed, 1, 20);
  return s <= 10 ? (s - 10) / 9.0 : (s - 10) / 10.0;
}

PointerBackend choose_pointer_backend(const SessionHints& session) {
  const bool gnome = desktop_is(session.current_desktop, "GNOME");
  if (!blank(session.wayland_display)) {
    if (desktop_is(session.current_desktop, "KDE")) return PointerBackend::kwin;
    if (gnome) return PointerBackend::gnome;
    if (!blank(session.sway_socket) || desktop_is(session.current_desktop, "sway")) return PointerBackend::sway;
    return PointerBackend::none;
  }
  if (!blank(session.x_display)) return gnome ? PointerBackend::x11_gnome : PointerBackend::x11;
  return PointerBackend::none;
}

const char* pointer_backend_name(PointerBackend backend) {
  switch (backend) {
    case PointerBackend::x11: return "x11";
    case PointerBackend::x11_gnome: return "gnome+x11";
    case PointerBackend::gnome: return "gnome";
    case PointerBackend::kwin: return "kwin";
    case PointerBackend::sway: return "sway";
    case PointerBackend::none: break;
  }
  return "none";
}

}  // namespace platform
