#include "platform/foreground_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::ForegroundBackend;
using platform::SessionHints;

TEST(ForegroundBackendTest, ChosenFromTheSession) {
  struct Case {
    SessionHints session;
    ForegroundBackend chosen;
    ForegroundBackend fallback;
  };
  const Case cases[] = {
      {{"", ":0", "XFCE"}, ForegroundBackend::x11, ForegroundBackend::none},
      {{"", ":1", "KDE"}, ForegroundBackend::x11, ForegroundBackend::none},  // Plasma on X11
      {{"", "", ""}, ForegroundBackend::none, ForegroundBackend::none},
      {{"  ", " ", "GNOME"}, ForegroundBackend::none, ForegroundBackend::none},
      {{"wayland-1", ":0", "sway"}, ForegroundBackend::wlroots, ForegroundBackend::x11},
      {{"wayland-1", "", "Hyprland"}, ForegroundBackend::wlroots, ForegroundBackend::none},
      {{"wayland-0", ":0", ""}, ForegroundBackend::wlroots, ForegroundBackend::x11},
      {{"wayland-0", ":0", "KDE"}, ForegroundBackend::kwin, ForegroundBackend::x11},
      {{"wayland-0", "", "kde"}, ForegroundBackend::kwin, ForegroundBackend::none},
      {{"wayland-0", ":0", "GNOME"}, ForegroundBackend::gnome, ForegroundBackend::x11},
      {{"wayland-0", ":0", "ubuntu:GNOME"}, ForegroundBackend::gnome, ForegroundBackend::x11},
      {{"wayland-0", ":0", "GNOME-Classic:GNOME"}, ForegroundBackend::gnome, ForegroundBackend::x11},
      {{"wayland-0", ":0", "GNOME-Flashback"}, ForegroundBackend::wlroots, ForegroundBackend::x11},
      {{"/run/user/1000/wayland-0", ":0", "KDEX"}, ForegroundBackend::wlroots, ForegroundBackend::x11},
  };
  for (const Case& c : cases) {
    std::string shown = c.session.wayland_display + "|" + c.session.x_display + "|" + c.session.current_desktop;
    ForegroundBackend chosen = platform::choose_foreground_backend(c.session);
    EXPECT_EQ(chosen, c.chosen) << shown;
    EXPECT_EQ(platform::fallback_foreground_backend(c.session, chosen), c.fallback) << shown;
  }
}

TEST(ForegroundBackendTest, HintsComeFromTheEnvironment) {
  setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  unsetenv("DISPLAY");
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  SessionHints hints = platform::session_hints_from_environment();
  EXPECT_EQ(hints.wayland_display, "wayland-7");
  EXPECT_EQ(hints.x_display, "");
  EXPECT_EQ(hints.current_desktop, "ubuntu:GNOME");
  EXPECT_EQ(platform::choose_foreground_backend(hints), ForegroundBackend::gnome);
  EXPECT_STREQ(platform::foreground_backend_name(ForegroundBackend::gnome), "gnome");
}

}  // namespace
