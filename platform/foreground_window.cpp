#include "platform/foreground_window.h"

#include <cstdlib>

#include "platform/text.h"

namespace platform {

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool blank(std::string_view s) { return trim(s, " \t\r\n").empty(); }

}  // namespace

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first
// ("ubuntu:GNOME"); any entry naming the desktop counts.
bool desktop_is(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view entry = trim(list.substr(0, colon), " \t");
    if (equals_ignore_case(entry, name)) return true;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

XWaylandPids::XWaylandPids(std::unique_ptr<ForegroundWindowSource> windows,
                           std::unique_ptr<ForegroundWindowSource> xwayland)
    : windows_(std::move(windows)), xwayland_(std::move(xwayland)) {}

std::optional<ForegroundWindow> XWaylandPids::foreground_window() {
  std::optional<ForegroundWindow> w = windows_->foreground_window();
  if (!w || w->pid || !xwayland_ || w->app_id.empty()) return w;
  std::optional<ForegroundWindow> x = xwayland_->foreground_window();
  if (x && x->pid && x->app_id == w->app_id && x->title == w->title) w->pid = x->pid;
  return w;
}

SessionHints session_hints_from_environment() {
  return SessionHints{env("WAYLAND_DISPLAY"), env("DISPLAY"), env("XDG_CURRENT_DESKTOP"), env("SWAYSOCK"),
                      env("HYPRLAND_INSTANCE_SIGNATURE"), env("XDG_RUNTIME_DIR")};
}

ForegroundBackend choose_foreground_backend(const SessionHints& session) {
  if (!blank(session.wayland_display)) {
    if (desktop_is(session.current_desktop, "KDE")) return ForegroundBackend::kwin;
    if (desktop_is(session.current_desktop, "GNOME")) return ForegroundBackend::gnome;
    return ForegroundBackend::wlroots;
  }
  if (!blank(session.x_display)) return ForegroundBackend::x11;
  return ForegroundBackend::none;
}

ForegroundBackend fallback_foreground_backend(const SessionHints& session, ForegroundBackend failed) {
  if (failed == ForegroundBackend::x11 || failed == ForegroundBackend::none) return ForegroundBackend::none;
  return blank(session.x_display) ? ForegroundBackend::none : ForegroundBackend::x11;
}

const char* foreground_backend_name(ForegroundBackend backend) {
  switch (backend) {
    case ForegroundBackend::x11: return "x11";
    case ForegroundBackend::wlroots: return "wlroots";
    case ForegroundBackend::kwin: return "kwin";
    case ForegroundBackend::gnome: return "gnome";
    case ForegroundBackend::none: break;
  }
  return "none";
}

bool session_can_minimise(const SessionHints& session) {
  if (blank(session.wayland_display)) return true;
  for (std::string_view tiling : {"sway", "Hyprland", "river", "dwl", "niri"})
    if (desktop_is(session.current_desktop, tiling)) return false;
  return true;
}

}  // namespace platform
