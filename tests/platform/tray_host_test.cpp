#include "platform/tray_host.h"

#include <gtest/gtest.h>

namespace {

using platform::TrayHost;

// Which notification area the icon goes to, and whether it waits for one.
TEST(TrayHostTest, ChoiceAndWaiting) {
  struct Case {
    const char* what;
    platform::TrayFacts facts;  // desktop, x11, status notifier host, xembed tray
    TrayHost host;
    bool waits;
  };
  const Case cases[] = {
      {"offscreen: never a tray", {false, false, false, false}, TrayHost::none, false},
      {"offscreen, even with a watcher on the bus", {false, false, true, false}, TrayHost::none, false},
      {"Wayland, no panel yet", {true, false, false, false}, TrayHost::none, true},
      {"Wayland, swaybar's watcher and host", {true, false, true, false}, TrayHost::status_notifier, false},
      // XEmbed is X11's alone; a stray selection owner seen elsewhere is not a tray.
      {"Wayland, X11 selection owned", {true, false, false, true}, TrayHost::none, true},
      {"X11, system tray", {true, true, false, true}, TrayHost::xembed, false},
      {"X11, both: the item wins", {true, true, true, true}, TrayHost::status_notifier, false},
      {"X11, a watcher only", {true, true, true, false}, TrayHost::status_notifier, false},
      {"X11, neither yet", {true, true, false, false}, TrayHost::none, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::choose_tray_host(c.facts), c.host) << c.what;
    EXPECT_EQ(platform::tray_host_may_come(c.facts), c.waits) << c.what;
  }
}

}  // namespace
