#include "option/logic/desktop_status.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/text.h"

namespace mt {
namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

struct Known {
  std::string_view name;
  int text;  // 0: shown as `shown`
  std::u16string_view shown;
};

constexpr std::array<Known, 5> kCapabilities = {{
    {"foreground", 351, u""},
    {"pointer", 352, u""},
    {"scroll", 353, u""},
    {"tray", 354, u""},
    {"keys", 355, u""},
}};

// Proper names stay as they are in every language.
constexpr std::array<Known, 16> kBackends = {{
    {"kwin-script", 357, u""},
    {"gnome-extension", 358, u""},
    {"xwayland", 359, u""},
    {"xwayland (X11 programs only)", 359, u""},  // key capture of an Option on X11 in a Wayland session
    {"own window only", 360, u""},
    {"wlr-virtual-pointer", 361, u""},
    {"shortcuts-inhibit", 362, u""},
    {"uinput", 0, u"uinput"},
    {"xtest", 0, u"XTest"},
    {"x11", 0, u"X11"},
    {"wlroots", 0, u"wlroots"},
    {"gnome", 0, u"GNOME"},
    {"gnome+x11", 0, u"GNOME + X11"},
    {"kwin", 0, u"KWin"},
    {"sway", 0, u"sway"},
    {"statusnotifier", 0, u"StatusNotifierItem"},
}};

// A name from the bus as one short line: control characters become blanks,
// and a long name is cut at a whole character.
std::u16string one_line(std::string_view utf8) {
  std::u16string s = platform::utf8_to_utf16(utf8);
  for (char16_t& c : s)
    if (c < 0x20 || c == 0x7f) c = u' ';
  if (s.size() > kDesktopNameUnits) {
    std::size_t n = kDesktopNameUnits - 1;
    if (s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) --n;
    s.resize(n);
    s += u'…';
  }
  return s;
}

template <std::size_t N>
const Known* find(const std::array<Known, N>& table, std::string_view name) {
  auto it = std::find_if(table.begin(), table.end(), [&](const Known& k) { return k.name == name; });
  return it == table.end() ? nullptr : &*it;
}

std::u16string shown(const Known& k, const TextLookup& text) {
  return k.text ? text(k.text) : std::u16string(k.shown);
}

DesktopStatusRow row(const std::string& capability, const std::string& backend, const TextLookup& text) {
  DesktopStatusRow r;
  const Known* c = find(kCapabilities, capability);
  r.capability = c ? shown(*c, text) : one_line(capability);
  const std::string_view b = platform::trim(backend, kBlanks);
  if (b.empty() || b == "none") {
    r.backend = text(kTextDesktopNone);
    r.served = false;
  } else if (const Known* k = find(kBackends, b)) {
    r.backend = shown(*k, text);
  } else {
    r.backend = one_line(b);
  }
  return r;
}

}  // namespace

DesktopStatusTable desktop_status_table(const DesktopSupportEntries& support, const TextLookup& text) {
  DesktopStatusTable t;
  for (const Known& c : kCapabilities)
    for (const auto& [capability, backend] : support)
      if (capability == c.name) {
        t.rows.push_back(row(capability, backend, text));
        break;
      }
  for (const auto& [capability, backend] : support)
    if (!find(kCapabilities, capability) && !platform::trim(capability, kBlanks).empty())
      t.rows.push_back(row(capability, backend, text));
  if (!t.rows.empty()) t.heading = text(kTextDesktopHeading);
  return t;
}

}  // namespace mt
