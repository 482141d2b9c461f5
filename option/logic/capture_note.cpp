#include "option/logic/capture_note.h"

#include "platform/foreground_window.h"
#include "platform/text.h"

namespace mt {

CaptureNote capture_note(const CaptureFacts& f) {
  using platform::ShortcutsInhibit;
  switch (f.platform) {
    case CapturePlatform::x11:
      // Inside a Wayland session the X server is XWayland: its grab holds the
      // X11 programs only, native windows still get their keys.
      return f.grab_refused || f.wayland_session ? CaptureNote::keys_elsewhere : CaptureNote::none;
    case CapturePlatform::wayland:
      switch (f.shortcuts) {
        case ShortcutsInhibit::requested:
        case ShortcutsInhibit::active:
          return CaptureNote::none;
        case ShortcutsInhibit::refused:
          return f.gnome ? CaptureNote::allow_when_asked : CaptureNote::keys_elsewhere;
        case ShortcutsInhibit::missing:
        case ShortcutsInhibit::not_wayland:
          return CaptureNote::keys_elsewhere;
      }
      return CaptureNote::keys_elsewhere;
    case CapturePlatform::other:
      return f.grab_refused ? CaptureNote::keys_elsewhere : CaptureNote::none;
  }
  return CaptureNote::none;
}

int capture_note_text(CaptureNote note) {
  switch (note) {
    case CaptureNote::none: return 0;
    case CaptureNote::keys_elsewhere: return 285;
    case CaptureNote::allow_when_asked: return 294;
  }
  return 0;
}

CapturePlatform capture_platform_of(std::u16string_view name) {
  if (name == u"xcb") return CapturePlatform::x11;
  // "wayland", "wayland-egl", "wayland-brcm": every variant of Qt's Wayland platform.
  if (name.substr(0, 7) == u"wayland") return CapturePlatform::wayland;
  return CapturePlatform::other;
}

CaptureFacts capture_facts_of_session(std::u16string_view platform_name) {
  const platform::SessionHints session = platform::session_hints_from_environment();
  CaptureFacts f;
  f.platform = capture_platform_of(platform_name);
  f.wayland_session = !platform::trim(session.wayland_display, " \t\r\n").empty();
  f.gnome = platform::desktop_is(session.current_desktop, "GNOME");
  return f;
}

}  // namespace mt
