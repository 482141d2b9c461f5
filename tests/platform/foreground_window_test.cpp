#include "platform/foreground_window.h"

#include <gtest/gtest.h>

#include "platform/pointer_system.h"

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

TEST(ForegroundBackendTest, MinimiseWhereTheDesktopHasIt) {
  struct Case {
    SessionHints session;
    bool can;
  };
  const Case cases[] = {
      {{"wayland-1", "", "sway"}, false},
      {{"wayland-1", ":0", "sway"}, false},  // XWayland windows too
      {{"wayland-1", "", "Hyprland"}, false},
      {{"wayland-1", "", "wlroots:river"}, false},
      {{"wayland-1", "", "KDE"}, true},
      {{"wayland-1", "", "ubuntu:GNOME"}, true},
      {{"wayland-1", "", "labwc:wlroots"}, true},
      {{"wayland-1", "", ""}, true},  // unknown: the button stays
      {{"", ":0", "sway"}, true},     // an X11 session's window manager
      {{"", "", ""}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::session_can_minimise(c.session), c.can)
        << c.session.wayland_display << "|" << c.session.x_display << "|" << c.session.current_desktop;
}

TEST(ForegroundBackendTest, HintsComeFromTheEnvironment) {
  setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  unsetenv("DISPLAY");
  setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
  setenv("HYPRLAND_INSTANCE_SIGNATURE", "abc_1_2", 1);
  SessionHints hints = platform::session_hints_from_environment();
  unsetenv("HYPRLAND_INSTANCE_SIGNATURE");
  EXPECT_EQ(hints.hyprland_signature, "abc_1_2");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(hints.runtime_dir, runtime ? runtime : "");
  EXPECT_EQ(hints.wayland_display, "wayland-7");
  EXPECT_EQ(hints.x_display, "");
  EXPECT_EQ(hints.current_desktop, "ubuntu:GNOME");
  EXPECT_EQ(platform::choose_foreground_backend(hints), ForegroundBackend::gnome);
  EXPECT_STREQ(platform::foreground_backend_name(ForegroundBackend::gnome), "gnome");
}

// Only the session's own desktop gets the pointer settings: GNOME's keys
// only on GNOME, XWayland's pointer control never on a Wayland session.
TEST(PointerBackendTest, OnlyTheSessionsDesktop) {
  using platform::PointerBackend;
  struct Case {
    SessionHints session;
    PointerBackend chosen;
  } const cases[] = {
      {{"", ":0", "XFCE"}, PointerBackend::x11},
      {{"", ":0", ""}, PointerBackend::x11},
      {{"", ":1", "KDE"}, PointerBackend::x11},  // Plasma on X11: KWin X11 reads the X server's control
      {{"", ":0", "ubuntu:GNOME"}, PointerBackend::x11_gnome},
      {{"", ":0", "GNOME-Flashback"}, PointerBackend::x11},
      {{"", "", "GNOME"}, PointerBackend::none},
      {{"wayland-0", ":0", "GNOME"}, PointerBackend::gnome},
      {{"wayland-0", ":0", "KDE"}, PointerBackend::kwin},
      {{"wayland-1", ":0", "sway"}, PointerBackend::sway},
      {{"wayland-1", ":0", "", "/run/user/1000/sway-ipc.1000.42.sock", "", ""}, PointerBackend::sway},
      {{"wayland-1", ":0", "Hyprland"}, PointerBackend::none},
      {{"wayland-1", ":0", "", "  ", "", ""}, PointerBackend::none},
  };
  for (const Case& c : cases) {
    const std::string shown = c.session.wayland_display + "|" + c.session.x_display + "|" +
                              c.session.current_desktop + "|" + c.session.sway_socket;
    EXPECT_EQ(platform::choose_pointer_backend(c.session), c.chosen) << shown;
  }
  EXPECT_STREQ(platform::pointer_backend_name(PointerBackend::x11_gnome), "gnome+x11");
}

class FixedSource final : public platform::ForegroundWindowSource {
 public:
  std::optional<platform::ForegroundWindow> window;
  int asked = 0;
  std::optional<platform::ForegroundWindow> foreground_window() override {
    ++asked;
    return window;
  }
  const char* backend_name() const override { return "fixed"; }
};

TEST(XWaylandPidsTest, ThePidOfTheSameWindowOnly) {
  using W = platform::ForegroundWindow;
  struct Case {
    std::optional<W> compositor, xwayland;
    std::optional<int> pid;
  };
  const Case cases[] = {
      {W{"steam_app_620", std::nullopt, "Portal 2"}, W{"steam_app_620", 4242, "Portal 2"}, 4242},
      {W{"foot", std::nullopt, "~"}, W{"steam_app_620", 4242, "Portal 2"}, std::nullopt},  // a Wayland window in front
      {W{"steam_app_620", std::nullopt, "Portal 2"}, W{"steam_app_620", 4242, "Loading"}, std::nullopt},
      {W{"steam_app_620", std::nullopt, "Portal 2"}, W{"steam_app_620", std::nullopt, "Portal 2"}, std::nullopt},
      {W{"steam_app_620", std::nullopt, "Portal 2"}, std::nullopt, std::nullopt},
      {W{"", std::nullopt, ""}, W{"", 7, ""}, std::nullopt},  // nothing to tell them apart
      {W{"xterm", 77, "t"}, W{"xterm", 88, "t"}, 77},         // a pid already known stays
  };
  for (const Case& c : cases) {
    auto compositor = std::make_unique<FixedSource>();
    auto xwayland = std::make_unique<FixedSource>();
    compositor->window = c.compositor;
    xwayland->window = c.xwayland;
    platform::XWaylandPids joined(std::move(compositor), std::move(xwayland));
    std::optional<W> w = joined.foreground_window();
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->pid, c.pid) << c.compositor->app_id << " / " << (c.xwayland ? c.xwayland->title : "none");
    EXPECT_EQ(w->app_id, c.compositor->app_id);
    EXPECT_STREQ(joined.backend_name(), "fixed");
  }
  auto empty = std::make_unique<FixedSource>();
  auto xwayland = std::make_unique<FixedSource>();
  FixedSource* x = xwayland.get();
  xwayland->window = W{"a", 1, ""};
  platform::XWaylandPids joined(std::move(empty), std::move(xwayland));
  EXPECT_EQ(joined.foreground_window(), std::nullopt) << "no window in front: XWayland's stale one does not count";
  EXPECT_EQ(x->asked, 0);
}

}  // namespace
