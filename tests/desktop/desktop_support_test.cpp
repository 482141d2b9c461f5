#include "monitor/desktop_support.h"

#include <gtest/gtest.h>

namespace {

using platform::ForegroundBackend;
using platform::PointerBackend;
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
                  PointerBackend pointer, bool x11, TrayHost tray) {
    mt::DesktopFacts f;
    f.session = s;
    f.foreground_wanted = wanted;
    f.foreground_serving = serving;
    f.kwin_script_running = kwin;
    f.gnome_extension_enabled = gnome;
    f.pointer = pointer;
    f.x11_windows = x11;
    f.tray = tray;
    return f;
  };
  const Case cases[] = {
      {"X11", facts({"", ":0", "XFCE"}, ForegroundBackend::x11, "x11", false, false, PointerBackend::x11, true, TrayHost::xembed),
       "foreground=x11 pointer=x11 scroll=x11 tray=x11 keys=x11 "},
      // Plasma's panel on X11 is a StatusNotifierItem host: the icon is an item there too.
      {"KDE on X11", facts({"", ":0", "KDE"}, ForegroundBackend::x11, "x11", false, false, PointerBackend::x11, true,
                           TrayHost::status_notifier),
       "foreground=x11 pointer=x11 scroll=x11 tray=statusnotifier keys=x11 "},
      {"KDE, script running",
       facts({"wayland-0", ":0", "KDE"}, ForegroundBackend::kwin, "x11", true, false, PointerBackend::kwin, true, TrayHost::status_notifier),
       "foreground=kwin-script pointer=kwin scroll=xwayland tray=statusnotifier keys=xwayland "},
      {"KDE, script refused",
       facts({"wayland-0", ":0", "KDE"}, ForegroundBackend::kwin, "x11", false, false, PointerBackend::kwin, true, TrayHost::status_notifier),
       "foreground=xwayland pointer=kwin scroll=xwayland tray=statusnotifier keys=xwayland "},
      {"GNOME, extension off, no XWayland",
       facts({"wayland-0", "", "GNOME"}, ForegroundBackend::gnome, "none", false, false, PointerBackend::gnome, false,
             TrayHost::none),
       "foreground=none pointer=gnome scroll=none tray=none keys=none "},
      {"GNOME, extension on",
       facts({"wayland-0", ":0", "GNOME"}, ForegroundBackend::gnome, "x11", false, true, PointerBackend::gnome, true,
             TrayHost::status_notifier),
       "foreground=gnome-extension pointer=gnome scroll=xwayland tray=statusnotifier keys=xwayland "},
      {"sway",
       facts({"wayland-1", ":0", "sway"}, ForegroundBackend::wlroots, "wlroots", false, false, PointerBackend::sway,
             true, TrayHost::status_notifier),
       "foreground=wlroots pointer=sway scroll=xwayland tray=statusnotifier keys=xwayland "},
      {"no desktop", facts({"", "", ""}, ForegroundBackend::none, "none", false, false, PointerBackend::none, false, TrayHost::none),
       "foreground=none pointer=none scroll=none tray=none keys=none "},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(mt::desktop_support(c.facts)), c.want) << c.what;
}

}  // namespace
