// The window in front: which program the user is working with, as the
// desktop tells it. One interface, one backend per kind of desktop (X11 in
// platform/x11/, the wlroots compositors in platform/wayland/); desktops that
// report activations themselves (KWin's script, GNOME's extension) do so over
// Monitor's bus and need no backend here. The choice is made once at start
// from the session (`choose_foreground_backend`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ForegroundWindow {
  // The Wayland app id, or the class part of X11's WM_CLASS; "" when the
  // window has none.
  std::string app_id;
  // The process that owns the window, when the desktop tells it and it means
  // something on this machine.
  std::optional<int> pid;
  // The window's title, for the log.
  std::string title;
};

class ForegroundWindowSource {
 public:
  virtual ~ForegroundWindowSource() = default;
  // The window in front now; nothing when no window is (or the desktop
  // cannot say).
  virtual std::optional<ForegroundWindow> foreground_window() = 0;
  // Which backend this is, for the desktop status ("x11", "wlroots").
  virtual const char* backend_name() const = 0;
};

// A compositor's window in front (no pid), with the pid of XWayland's active
// window when that is the same window: same class as the app id, same
// title. A Windows game's class under Proton ("steam_app_<n>") names no
// program; its process does.
class XWaylandPids final : public ForegroundWindowSource {
 public:
  XWaylandPids(std::unique_ptr<ForegroundWindowSource> windows, std::unique_ptr<ForegroundWindowSource> xwayland);
  std::optional<ForegroundWindow> foreground_window() override;
  const char* backend_name() const override { return windows_->backend_name(); }

 private:
  std::unique_ptr<ForegroundWindowSource> windows_;
  std::unique_ptr<ForegroundWindowSource> xwayland_;
};

// What the session says about itself, from its environment.
struct SessionHints {
  std::string wayland_display;  // WAYLAND_DISPLAY
  std::string x_display;        // DISPLAY
  std::string current_desktop;  // XDG_CURRENT_DESKTOP: "KDE", "GNOME", "sway", "ubuntu:GNOME", ...
  std::string sway_socket;      // SWAYSOCK: sway's IPC, set by sway for its clients
  std::string hyprland_signature;  // HYPRLAND_INSTANCE_SIGNATURE: names Hyprland's sockets
  std::string runtime_dir;         // XDG_RUNTIME_DIR
};

// Whether XDG_CURRENT_DESKTOP's list (most specific first) names `name`,
// ignoring case.
bool desktop_is(std::string_view list, std::string_view name);

SessionHints session_hints_from_environment();

enum class ForegroundBackend {
  none,     // no desktop, or one that tells nothing
  x11,      // _NET_ACTIVE_WINDOW of an X server (an X11 session, or XWayland)
  wlroots,  // zwlr_foreign_toplevel_manager_v1 (sway, Hyprland, river, labwc, Wayfire)
  kwin,     // KWin's script calls Monitor's bus
  gnome,    // GNOME Shell's extension calls Monitor's bus
};

// The backend to try first on this session. On a Wayland session KDE and
// GNOME report over the bus; any other compositor is asked for the wlroots
// protocol. Without Wayland, an X display means X11.
ForegroundBackend choose_foreground_backend(const SessionHints& session);

// The fallback when the chosen backend is not there (a compositor without the
// wlroots protocol): the X server of XWayland, which still shows the X11
// programs, when there is one.
ForegroundBackend fallback_foreground_backend(const SessionHints& session, ForegroundBackend failed);

const char* foreground_backend_name(ForegroundBackend backend);

// Whether the desktop minimises windows, for a window of any toolkit (native
// or through XWayland: in a Wayland session the compositor decides). The
// tiling Wayland compositors that keep no minimised windows (sway, Hyprland,
// river, dwl, niri) say no; every other desktop, and an unknown one, yes.
bool session_can_minimise(const SessionHints& session);

}  // namespace platform
