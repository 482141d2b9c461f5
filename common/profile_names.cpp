#include "common/profile_names.h"

#include "platform/text.h"

namespace mt {

bool is_name_blank(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool is_name_control(char16_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::u16string_view trimmed_name(std::u16string_view s) {
  while (!s.empty() && is_name_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_name_blank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string with_profile_number(std::u16string_view profile_text, int number) {
  std::u16string name;
  const std::size_t at = profile_text.find(u"%d");
  if (at != std::u16string_view::npos) {
    name.append(profile_text.substr(0, at));
    name.append(platform::to_u16(number));
    name.append(profile_text.substr(at + 2));
  } else {
    name.append(profile_text);
  }
  return name;
}

std::u16string profile_caption(std::u16string_view profile_text, int number) {
  std::u16string out = with_profile_number(profile_text, number);
  for (char16_t& c : out)
    if (is_name_control(c)) c = u' ';
  const std::u16string_view t = trimmed_name(out);
  if (t.empty()) return u"Profile " + platform::to_u16(number);
  return std::u16string(t);
}

std::u16string shown_profile_name(std::u16string_view stored, std::u16string_view profile_text, int number) {
  // A name that holds anything but white space and control characters is
  // shown as stored.
  for (char16_t c : stored)
    if (!is_name_blank(c) && !is_name_control(c)) return std::u16string(stored);
  return profile_caption(profile_text, number);
}

}  // namespace mt
