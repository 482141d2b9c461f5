// GNOME Shell tells no other program which window has the focus; the
// package's Shell extension reports it to Monitor instead (one for GNOME
// 43-44, one for 45 and later, in packaging/gnome-shell/). The extension is
// the user's to enable: Monitor asks the Shell whether it is, to say so once
// when it is not.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr char kGnomeFocusExtension[] = "morvath-t60r-focus@draveo.com";               // GNOME 45+
inline constexpr char kGnomeFocusExtensionLegacy[] = "morvath-t60r-focus-legacy@draveo.com";  // 43-44

enum class GnomeExtensionState {
  enabled,
  disabled,     // installed, not enabled
  failed,       // enabled, but the Shell could not start it
  wrong_shell,  // installed for another GNOME version
  missing,      // not installed
  no_shell,     // GNOME Shell did not answer
};

// One extension's state from the Shell's answer: answered false when it did
// not answer; state, its "state" value (none when the extension is unknown).
GnomeExtensionState gnome_extension_state(bool answered, std::optional<double> state);

// The better of two extensions' states: enabled over the rest.
GnomeExtensionState better_gnome_extension_state(GnomeExtensionState a, GnomeExtensionState b);

// One line for the log; "" when enabled. `uuid`: the extension the state is
// of, the one a user would enable.
std::string gnome_extension_problem(GnomeExtensionState state, const char* uuid = kGnomeFocusExtension);

// Asks GNOME Shell (org.gnome.Shell, /org/gnome/Shell) about both extensions:
// the better state, and in *uuid the extension it is of.
GnomeExtensionState query_gnome_focus_extension(int timeout_ms = 2000, const char** uuid = nullptr);

}  // namespace platform
