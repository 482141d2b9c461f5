#include "option/logic/desktop_status.h"

#include <gtest/gtest.h>

#include <string>

namespace mt {
namespace {

// Texts as "<id>", so a row shows which text it took.
std::u16string text_id(int id) {
  std::string s = "<" + std::to_string(id) + ">";
  return std::u16string(s.begin(), s.end());
}

std::string shown(const DesktopStatusTable& t) {
  std::string out;
  for (const DesktopStatusRow& r : t.rows) {
    for (std::u16string_view part : {std::u16string_view(r.capability), std::u16string_view(u"="),
                                     std::u16string_view(r.backend)})
      for (char16_t c : part) out += c < 0x80 ? static_cast<char>(c) : '?';
    out += r.served ? " " : "(-) ";
  }
  return out;
}

TEST(DesktopStatus, RowsFromMonitorsTable) {
  struct Case {
    const char* what;
    DesktopSupportEntries support;
    const char* want;
  };
  const Case cases[] = {
      {"no Monitor: no table", {}, ""},
      {"X11, in Monitor's order",
       {{"foreground", "x11"}, {"pointer", "x11"}, {"scroll", "x11"}, {"tray", "x11"}, {"keys", "x11"}},
       "<351>=X11 <352>=X11 <353>=X11 <354>=X11 <355>=X11 "},
      // The bus hands a{ss} over as a map: sorted by name, not by row.
      {"sway, sorted by name",
       {{"foreground", "wlroots"}, {"keys", "xwayland"}, {"pointer", "sway"}, {"scroll", "xwayland"},
        {"tray", "statusnotifier"}},
       "<351>=wlroots <352>=sway <353>=<359> <354>=StatusNotifierItem <355>=<359> "},
      {"KDE and GNOME backends",
       {{"foreground", "kwin-script"}, {"pointer", "kwin"}, {"tray", "none"}},
       "<351>=<357> <352>=KWin <354>=<356>(-) "},
      {"GNOME", {{"foreground", "gnome-extension"}, {"pointer", "gnome+x11"}}, "<351>=<358> <352>=GNOME + X11 "},
      {"key capture on Wayland", {{"keys", "own window only"}}, "<355>=<360> "},
      {"key capture of Option on XWayland", {{"keys", "xwayland (X11 programs only)"}}, "<355>=<359> "},
      {"scrolling and keys on Wayland",
       {{"scroll", "wlr-virtual-pointer"}, {"keys", "shortcuts-inhibit"}}, "<353>=<361> <355>=<362> "},
      {"scrolling by device", {{"scroll", "uinput"}}, "<353>=uinput "},
      {"scrolling on X11", {{"scroll", "xtest"}}, "<353>=XTest "},
      {"none and blank are unserved", {{"scroll", "none"}, {"keys", " "}, {"tray", ""}},
       "<353>=<356>(-) <354>=<356>(-) <355>=<356>(-) "},
      // A newer Monitor's names: shown as it wrote them, new rows after the known ones.
      {"unknown backends and capabilities verbatim",
       {{"keys", "key-portal"}, {"haptics", "uinput"}, {"foreground", "x11"}, {" ", "x11"}},
       "<351>=X11 <355>=key-portal haptics=uinput "},
      {"control characters of a name", {{"keys", "a\nb\tc"}}, "<355>=a b c "},
  };
  for (const Case& c : cases) {
    const DesktopStatusTable t = desktop_status_table(c.support, text_id);
    EXPECT_EQ(shown(t), c.want) << c.what;
    EXPECT_EQ(t.heading, t.rows.empty() ? u"" : u"<350>") << c.what;
  }
}

TEST(DesktopStatus, LongNamesAreCutToOneShortLine) {
  const std::string long_name(200, 'x');
  const DesktopStatusTable t = desktop_status_table({{"keys", long_name}, {long_name, "none"}}, text_id);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].backend, std::u16string(kDesktopNameUnits - 1, u'x') + u"…");
  EXPECT_EQ(t.rows[1].capability.size(), kDesktopNameUnits);
  // A character outside the BMP is never split at the cut.
  std::string emoji_tail(kDesktopNameUnits - 4, 'y');
  for (int i = 0; i < 4; ++i) emoji_tail += "\xF0\x9F\x96\xB1";  // U+1F5B1, two units each
  const std::u16string cut = desktop_status_table({{"keys", emoji_tail}}, text_id).rows[0].backend;
  EXPECT_LE(cut.size(), kDesktopNameUnits);
  const char16_t before = cut[cut.size() - 2];
  EXPECT_FALSE(before >= 0xD800 && before <= 0xDBFF) << "a pair split";
}

}  // namespace
}  // namespace mt
