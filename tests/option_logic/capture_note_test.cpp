// Which note the key-capture dialogs and the macro recorder show, for every
// platform and answer of the compositor, and the session facts it is read from.
#include "option/logic/capture_note.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

using mt::CaptureFacts;
using mt::CaptureNote;
using mt::CapturePlatform;
using platform::ShortcutsInhibit;

TEST(CaptureNoteTest, ShownOnlyWhenKeysStillGoElsewhere) {
  struct Case {
    const char* what;
    CaptureFacts facts;
    CaptureNote want;
  };
  const auto x11 = CapturePlatform::x11;
  const auto wl = CapturePlatform::wayland;
  const auto other = CapturePlatform::other;
  const Case cases[] = {
      // platform, Wayland session, GNOME, grab refused, inhibitor
      {"X11 with the grab", {x11, false, false, false, ShortcutsInhibit::not_wayland}, CaptureNote::none},
      {"X11, another program holds the keyboard", {x11, false, false, true, ShortcutsInhibit::not_wayland},
       CaptureNote::keys_elsewhere},
      {"XWayland: the grab holds the X11 programs only", {x11, true, false, false, ShortcutsInhibit::not_wayland},
       CaptureNote::keys_elsewhere},
      {"XWayland on GNOME: no inhibitor to allow", {x11, true, true, false, ShortcutsInhibit::not_wayland},
       CaptureNote::keys_elsewhere},
      {"Wayland, inhibitor active", {wl, true, false, true, ShortcutsInhibit::active}, CaptureNote::none},
      {"Wayland, compositor not answered yet", {wl, true, false, true, ShortcutsInhibit::requested},
       CaptureNote::none},
      {"GNOME asking the user", {wl, true, true, true, ShortcutsInhibit::requested}, CaptureNote::none},
      {"GNOME, allowed", {wl, true, true, true, ShortcutsInhibit::active}, CaptureNote::none},
      {"Wayland, refused", {wl, true, false, true, ShortcutsInhibit::refused}, CaptureNote::keys_elsewhere},
      {"GNOME, refused: allow it when asked", {wl, true, true, true, ShortcutsInhibit::refused},
       CaptureNote::allow_when_asked},
      {"Wayland, no inhibitor offered", {wl, true, false, true, ShortcutsInhibit::missing},
       CaptureNote::keys_elsewhere},
      {"GNOME, no inhibitor offered: nothing GNOME could ask", {wl, true, true, true, ShortcutsInhibit::missing},
       CaptureNote::keys_elsewhere},
      {"Wayland platform, inhibitor never asked", {wl, true, false, true, ShortcutsInhibit::not_wayland},
       CaptureNote::keys_elsewhere},
      {"offscreen: no grab", {other, false, false, true, ShortcutsInhibit::not_wayland}, CaptureNote::keys_elsewhere},
      {"offscreen inside a Wayland session", {other, true, true, true, ShortcutsInhibit::not_wayland},
       CaptureNote::keys_elsewhere},
  };
  for (const Case& c : cases) EXPECT_EQ(mt::capture_note(c.facts), c.want) << c.what;

  EXPECT_EQ(mt::capture_note_text(CaptureNote::none), 0);
  EXPECT_EQ(mt::capture_note_text(CaptureNote::keys_elsewhere), 285);
  EXPECT_EQ(mt::capture_note_text(CaptureNote::allow_when_asked), 294);
}

TEST(CaptureNoteTest, SessionFactsFromTheEnvironment) {
  struct Case {
    const char* platform;
    const char* wayland_display;  // nullptr: unset
    const char* desktop;
    CapturePlatform want_platform;
    bool want_wayland, want_gnome;
  };
  const Case cases[] = {
      {"xcb", nullptr, "XFCE", CapturePlatform::x11, false, false},
      {"xcb", "wayland-0", "sway", CapturePlatform::x11, true, false},
      {"xcb", "  ", "GNOME", CapturePlatform::x11, false, true},  // blank is no display
      {"wayland", "wayland-1", "ubuntu:GNOME", CapturePlatform::wayland, true, true},
      {"wayland-egl", "wayland-1", "GNOME-Classic:GNOME", CapturePlatform::wayland, true, true},
      {"wayland", "wayland-1", "gnome", CapturePlatform::wayland, true, true},
      {"wayland", "wayland-1", "GNOMEish:KDE", CapturePlatform::wayland, true, false},
      {"offscreen", nullptr, "", CapturePlatform::other, false, false},
      {"minimal", "wayland-0", "", CapturePlatform::other, true, false},
  };
  const std::string saved_display = getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "";
  const std::string saved_desktop = getenv("XDG_CURRENT_DESKTOP") ? getenv("XDG_CURRENT_DESKTOP") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " " + (c.wayland_display ? c.wayland_display : "-") + " " + c.desktop);
    if (c.wayland_display)
      setenv("WAYLAND_DISPLAY", c.wayland_display, 1);
    else
      unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
    const std::string name = c.platform;
    const CaptureFacts f = mt::capture_facts_of_session(std::u16string(name.begin(), name.end()));
    EXPECT_EQ(f.platform, c.want_platform);
    EXPECT_EQ(f.wayland_session, c.want_wayland);
    EXPECT_EQ(f.gnome, c.want_gnome);
    EXPECT_FALSE(f.grab_refused);
    EXPECT_EQ(f.shortcuts, ShortcutsInhibit::not_wayland);
  }
  setenv("WAYLAND_DISPLAY", saved_display.c_str(), 1);
  if (saved_display.empty()) unsetenv("WAYLAND_DISPLAY");
  setenv("XDG_CURRENT_DESKTOP", saved_desktop.c_str(), 1);
  if (saved_desktop.empty()) unsetenv("XDG_CURRENT_DESKTOP");
}

}  // namespace
