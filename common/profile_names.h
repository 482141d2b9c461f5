// A profile's name as every window shows it. ProFileName may arrive blank
// (an imported file, a hand-edited one); the panel, the on-screen display,
// Monitor's icon and the session bus then all show the same "Profile N" in
// the language in use, so one rule makes that text for all of them.
//
//   std::u16string shown = shown_profile_name(profile.ProFileName, language.text(kProfileNumberText), index + 1);
#pragma once

#include <string>
#include <string_view>

namespace mt {

// "Profile %d" in the language modules.
constexpr int kProfileNumberText = 1301;

// The white space a name is trimmed of: blanks and tabs, the no-break and the
// typographic spaces, the line and paragraph separators, the byte-order mark.
bool is_name_blank(char16_t c);
// The C0 and C1 control characters.
bool is_name_control(char16_t c);
// `s` without is_name_blank characters at either end.
std::u16string_view trimmed_name(std::u16string_view s);

// A "Profile %d" text with the profile's number in place of its first "%d"
// (the text itself when it has none).
std::u16string with_profile_number(std::u16string_view profile_text, int number);

// "Profile N" in the module's language: `profile_text` (1301) through
// with_profile_number, control characters as spaces, trimmed; "Profile N"
// when the text is blank (no module, a missing text).
std::u16string profile_caption(std::u16string_view profile_text, int number);

// The name to show for profile `number` (1-5): the stored name as it is, or
// profile_caption when it holds nothing but white space and control
// characters.
std::u16string shown_profile_name(std::u16string_view stored, std::u16string_view profile_text, int number);

}  // namespace mt
