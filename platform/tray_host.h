// Which notification area Monitor's icon goes to on this session, if any.
//
// Qt's icon speaks two kinds: the StatusNotifierItem of today's panels
// (swaybar, waybar, KDE Plasma, GNOME with the AppIndicator extension), and
// X11's system tray (XEmbed). Qt decides between them once, at the first
// question whether a tray is there, and never again: asked before a panel's
// StatusNotifierWatcher is on the bus, it settles on "none" for good. So the
// icon is made only once a host is known to be there, and until then the
// question is not asked at all. Panels often start after the programs of
// the autostart, so a session without a host now may have one later.
#pragma once

namespace platform {

enum class TrayHost {
  none,             // no notification area (yet)
  status_notifier,  // a StatusNotifierWatcher with a host registered on the session bus
  xembed,           // X11's system tray: a client owns the _NET_SYSTEM_TRAY_S<screen> selection
};

struct TrayFacts {
  bool desktop = false;               // windows are shown on a display (not the offscreen platform)
  bool x11 = false;                   // the toolkit talks X11 (the xcb platform)
  bool status_notifier_host = false;  // the watcher is there and a host has registered with it
  bool xembed_tray = false;           // X11's tray selection is owned
};

// The StatusNotifierItem wins where both are there: Qt takes it then too,
// and its menu and activation work on every host that draws it.
TrayHost choose_tray_host(const TrayFacts& facts);
// "statusnotifier", "x11", "none": the tray entry of the desktop support table.
const char* tray_host_name(TrayHost host);

}  // namespace platform
