#include "platform/tray_host.h"

#include <gtest/gtest.h>

namespace {

using platform::TrayHost;

// Which notification area the icon goes to (none: it waits for one).
TEST(TrayHostTest, Choice) {
  struct Case {
    const char* what;
    platform::TrayFacts facts;  // desktop, x11, status notifier host, xembed tray
    TrayHost host;
  };
  const Case cases[] = {
      {"offscreen: never a tray", {false, false, false, false}, TrayHost::none},
      {"offscreen, even with a watcher on the bus", {false, false, true, false}, TrayHost::none},
      {"Wayland, no panel yet", {true, false, false, false}, TrayHost::none},
      {"Wayland, swaybar's watcher and host", {true, false, true, false}, TrayHost::status_notifier},
      // XEmbed is X11's alone; a stray selection owner seen elsewhere is not a tray.
      {"Wayland, X11 selection owned", {true, false, false, true}, TrayHost::none},
      {"X11, system tray", {true, true, false, true}, TrayHost::xembed},
      {"X11, both: the item wins", {true, true, true, true}, TrayHost::status_notifier},
      {"X11, a StatusNotifierItem host only", {true, true, true, false}, TrayHost::status_notifier},
      {"X11, neither yet", {true, true, false, false}, TrayHost::none},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::choose_tray_host(c.facts), c.host) << c.what;
}

}  // namespace
