// Whether X11's system tray is there: a client (a panel's tray) owns the
// selection _NET_SYSTEM_TRAY_S<screen> of the display's default screen.
// Asked on a connection of our own, so the toolkit's tray code is not woken
// before a tray is known to be there (platform/tray_host.h says why).
#pragma once

namespace platform {

class X11Connection;

bool x11_system_tray_owned(X11Connection& x);

}  // namespace platform
