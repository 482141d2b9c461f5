#include "monitor/desktop_support.h"

#include <gtest/gtest.h>

namespace {

using platform::ForegroundBackend;
using platform::PointerBackend;
using platform::ScrollBackend;
using platform::TrayHost;

std::string shown(const mt::DesktopSupport& s) {
  std::string out;
  for (const auto& [capability, backend] : s) out += capability + "=" + backend + " ";
  return out;
}

// What a user sees per desktop, including the cases where the desktop's own
// reporter is missing and Monitor makes do with XWayland's X11 windows.
TEST(DesktopSupportTest, PerDesktop) {
  struct Case {
    const char* what;
    mt::DesktopFacts facts;
    const char* want;
  };
  auto facts = [](platform::SessionHints s, ForegroundBackend wanted, const char* serving, bool kwin, bool gnome,
                  PointerBackend pointer, ScrollBackend scroll, bool x11, TrayHost tray) {
    mt::DesktopFacts f;
    f.session = s;
    f.foreground_wanted = wanted;
    f.foreground_serving = serving;
    f.kwin_script_running = kwin;
    f.gnome_extension_enabled = gnome;
    f.pointer = pointer;
    f.scroll = scroll;
    f.x11_windows = x11;
    f.tray = tray;
    return f;
  };
  // The compositor's keyboard-shortcuts inhibitor, and the toolkit Option is asked to use.
  auto keys = [](mt::DesktopFacts f, bool inhibit, const char* qt_platform) {
    f.shortcuts_inhibit = inhibit;
    f.qt_platform = qt_platform;
    return f;
  };
  const Case cases[] = {
      {"X11",
       facts({"", ":0", "XFCE", "", "", ""}, ForegroundBackend::x11, "x11", false, false, PointerBackend::x11,
             ScrollBackend::xtest, true, TrayHost::xembed),
       "foreground=x11 pointer=x11 scroll=xtest tray=x11 keys=x11 "},
      {"X11, Qt asked for xcb",
       keys(facts({"", ":0", "XFCE", "", "", ""}, ForegroundBackend::x11, "x11", false, false, PointerBackend::x11,
                  ScrollBackend::uinput, true, TrayHost::xembed), false, "xcb"),
       "foreground=x11 pointer=x11 scroll=uinput tray=x11 keys=x11 "},
      // Plasma's panel on X11 is a StatusNotifierItem host: the icon is an item there too.
      {"KDE on X11",
       facts({"", ":0", "KDE", "", "", ""}, ForegroundBackend::x11, "x11", false, false, PointerBackend::x11,
             ScrollBackend::xtest, true, TrayHost::status_notifier),
       "foreground=x11 pointer=x11 scroll=xtest tray=statusnotifier keys=x11 "},
      {"KDE, script running",
       keys(facts({"wayland-0", ":0", "KDE", "", "", ""}, ForegroundBackend::kwin, "x11", true, false, PointerBackend::kwin,
                  ScrollBackend::uinput, true, TrayHost::status_notifier), true, ""),
       "foreground=kwin-script pointer=kwin scroll=uinput tray=statusnotifier keys=shortcuts-inhibit "},
      {"KDE, script refused, no uinput",
       keys(facts({"wayland-0", ":0", "KDE", "", "", ""}, ForegroundBackend::kwin, "x11", false, false, PointerBackend::kwin,
                  ScrollBackend::xtest, true, TrayHost::status_notifier), true, "wayland"),
       "foreground=xwayland pointer=kwin scroll=xwayland tray=statusnotifier keys=shortcuts-inhibit "},
      {"GNOME, extension off, no XWayland",
       keys(facts({"wayland-0", "", "GNOME", "", "", ""}, ForegroundBackend::gnome, "none", false, false, PointerBackend::gnome,
                  ScrollBackend::none, false, TrayHost::none), true, ""),
       "foreground=none pointer=gnome scroll=none tray=none keys=shortcuts-inhibit "},
      {"GNOME, extension on",
       keys(facts({"wayland-0", ":0", "GNOME", "", "", ""}, ForegroundBackend::gnome, "x11", false, true, PointerBackend::gnome,
                  ScrollBackend::uinput, true, TrayHost::status_notifier), true, ""),
       "foreground=gnome-extension pointer=gnome scroll=uinput tray=statusnotifier keys=shortcuts-inhibit "},
      {"sway",
       keys(facts({"wayland-1", ":0", "sway", "", "", ""}, ForegroundBackend::wlroots, "wlroots", false, false,
                  PointerBackend::sway, ScrollBackend::wlr_virtual_pointer, true, TrayHost::status_notifier), true, ""),
       "foreground=wlroots pointer=sway scroll=wlr-virtual-pointer tray=statusnotifier keys=shortcuts-inhibit "},
      {"sway, Option asked to run on XWayland",
       keys(facts({"wayland-1", ":0", "sway", "", "", ""}, ForegroundBackend::wlroots, "wlroots", false, false,
                  PointerBackend::sway, ScrollBackend::wlr_virtual_pointer, true, TrayHost::status_notifier), true, " xcb;wayland"),
       "foreground=wlroots pointer=sway scroll=wlr-virtual-pointer tray=statusnotifier keys=xwayland (X11 programs only) "},
      {"xcb asked for, no XWayland",
       keys(facts({"wayland-1", "", "sway", "", "", ""}, ForegroundBackend::wlroots, "wlroots", false, false,
                  PointerBackend::sway, ScrollBackend::wlr_virtual_pointer, false, TrayHost::status_notifier), true, "xcb"),
       "foreground=wlroots pointer=sway scroll=wlr-virtual-pointer tray=statusnotifier keys=none "},
      {"a compositor without the inhibitor",
       keys(facts({"wayland-1", ":0", "Weston", "", "", ""}, ForegroundBackend::none, "x11", false, false, PointerBackend::none,
                  ScrollBackend::xtest, true, TrayHost::status_notifier), false, "wayland;xcb"),
       "foreground=xwayland pointer=none scroll=xwayland tray=statusnotifier keys=own window only "},
      {"no desktop",
       facts({"", "", "", "", "", ""}, ForegroundBackend::none, "none", false, false, PointerBackend::none,
             ScrollBackend::none, false, TrayHost::none),
       "foreground=none pointer=none scroll=none tray=none keys=none "},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(mt::desktop_support(c.facts)), c.want) << c.what;
}

}  // namespace
