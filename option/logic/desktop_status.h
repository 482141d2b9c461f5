// The home panel's table of what serves each desktop capability on this
// session, from Monitor's DesktopSupport (capability -> backend, both plain
// names). One row per capability Monitor reports: the five known ones in a
// fixed order under their names in the language module, then any other in
// the order given, under its own name. A known backend shows under its
// name, "none" as text 356 (marked unserved), any other backend as Monitor
// wrote it: a newer Monitor may name backends this Option does not know.
//
// Texts: 350 the table's heading; 351-355 foreground program, pointer
// settings, sideways scroll, tray icon, key capture; 356 none; 357-362 the
// backends whose names are words (KWin script, GNOME Shell extension,
// XWayland's X11 programs only, Option's own window only, the compositor's
// virtual pointer, keys and the compositor's shortcuts).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "option/logic/button_rules.h"

namespace mt {

using DesktopSupportEntries = std::vector<std::pair<std::string, std::string>>;

struct DesktopStatusRow {
  std::u16string capability;
  std::u16string backend;
  bool served = true;  // false: no backend serves it here
  bool operator==(const DesktopStatusRow&) const = default;
};

struct DesktopStatusTable {
  std::u16string heading;
  std::vector<DesktopStatusRow> rows;  // empty: nothing to show (no Monitor)
};

inline constexpr int kTextDesktopHeading = 350;
inline constexpr int kTextDesktopNone = 356;
// Names longer than this are cut (with "…"): a table row is one line.
inline constexpr std::size_t kDesktopNameUnits = 48;

DesktopStatusTable desktop_status_table(const DesktopSupportEntries& support, const TextLookup& text);

}  // namespace mt
