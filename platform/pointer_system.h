// The desktop side of the pointer settings: what applying a profile's
// double-click time, acceleration, pointer speed and wheel lines does to the
// session. One backend per desktop, chosen at start, and only the session's
// own desktop is written to: X11's pointer control
// (platform/x11/x11_pointer_system.h), GNOME's settings
// (platform/x11/gnome_settings.h), KWin's input device
// (platform/kde/kwin_pointer.h), sway's input configuration
// (platform/sway/sway_pointer.h). Tests record the calls
// (common/pointer_settings_fake.h).
#pragma once

#include "platform/foreground_window.h"

namespace platform {

// Pointer speed 1..20 on the -1..1 scale of libinput's desktops (GNOME,
// KWin, sway), pointer speed 10 being 0.
double desktop_pointer_speed(int pointer_speed);

enum class PointerBackend {
  none,       // no desktop, or one whose setting is not reached
  x11,        // the X server's pointer control
  x11_gnome,  // GNOME on X11: the pointer control and GNOME's settings
  gnome,      // GNOME on Wayland: GNOME's settings (the Shell applies them)
  kwin,       // KDE Plasma on Wayland: the mouse's KWin input device
  sway,       // sway: its input configuration for the mouse
};

// The backend of this session. A Wayland session's XWayland is left alone:
// its pointer control moves nothing the compositor draws.
PointerBackend choose_pointer_backend(const SessionHints& session);
// "x11", "gnome+x11", "gnome", "kwin", "sway", "none".
const char* pointer_backend_name(PointerBackend backend);

// Each call changes the setting for the whole session and tells other
// programs about it.
class PointerSystem {
 public:
  virtual ~PointerSystem() = default;
  virtual void set_double_click_time(int ms) = 0;
  // {MouseThreshold1, MouseThreshold2, MouseSpeed}: acceleration.
  virtual void set_mouse(const int (&params)[3]) = 0;
  // Pointer speed 1..20.
  virtual void set_pointer_speed(int speed) = 0;
  // Lines per wheel notch; -1 scrolls one page.
  virtual void set_wheel_scroll_lines(int lines) = 0;
};

}  // namespace platform
