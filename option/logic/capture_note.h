// Whether the macro manager's recording and the key-capture dialogs show the
// note that keys still go elsewhere, and which one. Keys typed into Option's
// own window are always recorded; the note is for when the others are not:
//
//   X11 with the keyboard grab               no note
//   X11, the grab refused (another holds it) "other windows still receive keys" (285)
//   X11 inside a Wayland session (XWayland)  285: the grab holds only the X11 programs
//   Wayland, shortcuts inhibitor requested   no note (the compositor is asking or about to answer)
//   Wayland, inhibitor active                no note: the compositor's shortcuts come to Option
//   Wayland, inhibitor missing               285
//   Wayland, inhibitor refused               285; on GNOME 294: allow it when GNOME asks
//   any other platform (offscreen)           285 when the grab was refused
//
//   CaptureFacts facts = capture_facts_of_session(QGuiApplication::platformName());
//   facts.grab_refused = hook.grab() == KeyRecordingHook::Grab::refused;
//   facts.shortcuts = hook.shortcuts();
//   int text_id = capture_note_text(capture_note(facts));  // 0: no note
#pragma once

#include <string_view>

#include "platform/shortcuts_inhibit.h"

namespace mt {

enum class CapturePlatform { x11, wayland, other };

struct CaptureFacts {
  CapturePlatform platform = CapturePlatform::other;
  bool wayland_session = false;  // WAYLAND_DISPLAY is set: an X11 Option runs on XWayland
  bool gnome = false;            // XDG_CURRENT_DESKTOP names GNOME
  bool grab_refused = false;     // the X11 keyboard grab could not be taken
  platform::ShortcutsInhibit shortcuts = platform::ShortcutsInhibit::not_wayland;
};

enum class CaptureNote {
  none,
  keys_elsewhere,     // 285
  allow_when_asked,   // 294, GNOME
};

CaptureNote capture_note(const CaptureFacts& facts);
// The language text of the note, 0 for none.
int capture_note_text(CaptureNote note);

// The toolkit's platform name ("xcb", "wayland", "offscreen", ...).
CapturePlatform capture_platform_of(std::u16string_view platform_name);
// The session's part of the facts, from its environment (WAYLAND_DISPLAY,
// XDG_CURRENT_DESKTOP) and the toolkit's platform name.
CaptureFacts capture_facts_of_session(std::u16string_view platform_name);

}  // namespace mt
