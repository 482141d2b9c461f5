#include "option/logic/profile_panel_rules.h"

#include "common/profile_names.h"

#include "platform/text.h"

namespace mt {

namespace {

constexpr bool valid_row(int row) { return row >= 0 && row < kPanelRows; }

// The designed keys number rows 0-2; the keys of rows 3 and 4 came later
// and sit elsewhere. The fields and Choose... number all five rows.
struct KeyRange {
  PanelButton button;
  int first_key;       // row 0
  int first_late_key;  // row 3
};
constexpr KeyRange kKeys[] = {
    {PanelButton::marker, 1, 4},    {PanelButton::select, 7, 19},  {PanelButton::import, 10, 21},
    {PanelButton::export_, 13, 23}, {PanelButton::reset, 16, 25},  {PanelButton::name, 31, 34},
    {PanelButton::program, 41, 44}, {PanelButton::choose, 51, 54},
};
constexpr int kEarlyRows = 3;

}  // namespace

std::optional<PanelControl> panel_control(int skin_key) {
  for (const auto& k : kKeys) {
    if (skin_key >= k.first_key && skin_key < k.first_key + kEarlyRows)
      return PanelControl{k.button, skin_key - k.first_key};
    if (skin_key >= k.first_late_key && skin_key < k.first_late_key + kPanelRows - kEarlyRows)
      return PanelControl{k.button, kEarlyRows + skin_key - k.first_late_key};
  }
  return std::nullopt;
}

int panel_skin_key(PanelControl control) {
  if (!valid_row(control.row)) return 0;
  for (const auto& k : kKeys)
    if (k.button == control.button)
      return control.row < kEarlyRows ? k.first_key + control.row : k.first_late_key + control.row - kEarlyRows;
  return 0;
}

ReturnSettingParts return_setting_parts(PixelRect r) {
  ReturnSettingParts parts;
  const int side = r.height();
  int x = r.right - (kPanelRows * side + (kPanelRows - 1) * kReturnNumberGap);
  for (PixelRect& n : parts.numbers) {
    n = {x, r.top, x + side, r.bottom};
    x += side + kReturnNumberGap;
  }
  const int toggle_right = parts.numbers[0].left - kReturnToggleGap;
  parts.toggle = {r.left, r.top, toggle_right > r.left ? toggle_right : r.left, r.bottom};
  const int check_top = r.top + (side - kReturnCheckSize) / 2;
  parts.check = {r.left + kReturnCheckInset, check_top, r.left + kReturnCheckInset + kReturnCheckSize,
                 check_top + kReturnCheckSize};
  return parts;
}

std::u16string typed_profile_name(std::u16string_view typed, std::u16string_view fallback) {
  std::u16string name(typed);
  for (char16_t& c : name)
    if (is_name_control(c)) c = u' ';
  std::u16string_view t = trimmed_name(name);
  if (t.size() > kProfileNameUnits) {
    t = t.substr(0, kProfileNameUnits);
    // A high surrogate at the end has lost its partner.
    if (t.back() >= 0xD800 && t.back() <= 0xDBFF) t.remove_suffix(1);
    t = trimmed_name(t);
  }
  if (t.empty()) return std::u16string(fallback.substr(0, kProfileNameUnits));
  return std::u16string(t);
}

std::optional<std::u16string> typed_game_file(std::u16string_view typed) {
  const std::u16string_view t = trimmed_name(typed);
  for (char16_t c : t)
    if (is_name_control(c)) return std::nullopt;
  if (t.size() > kGameFileUnits) return std::nullopt;
  return std::u16string(t);
}

std::u16string recent_choice_value(const RecentProgramChoice& choice) {
  return std::u16string(trimmed_name(choice.program.empty() ? choice.app_id : choice.program));
}

std::u16string recent_choice_line(const RecentProgramChoice& choice) {
  std::u16string line(trimmed_name(choice.title));
  for (char16_t& c : line)
    if (is_name_control(c)) c = u' ';
  const std::u16string value = recent_choice_value(choice);
  if (line.empty()) return value;
  if (value.empty()) return line;
  return line + u" \u2014 " + value;
}

std::u16string recent_choice_lines(const RecentProgramChoice& choice) {
  std::u16string title(trimmed_name(choice.title));
  for (char16_t& c : title)
    if (is_name_control(c)) c = u' ';
  std::u16string detail = recent_choice_value(choice);
  const std::u16string app_id(trimmed_name(choice.app_id));
  if (!app_id.empty() && app_id != detail) detail += u" \u00B7 " + app_id;
  for (char16_t& c : detail)
    if (is_name_control(c)) c = u' ';
  if (title.empty()) return detail;
  if (detail.empty()) return title;
  return title + u"\n" + detail;
}

std::u16string program_display_text(std::u16string_view game_file) {
  std::u16string_view t = trimmed_name(game_file);
  // Folders (of either kind) and a trailing separator go; what is left is
  // the name the program goes by.
  while (!t.empty() && (t.back() == u'/' || t.back() == u'\\')) t.remove_suffix(1);
  const std::size_t cut = t.find_last_of(u"/\\");
  if (cut != std::u16string_view::npos) t.remove_prefix(cut + 1);
  return std::u16string(trimmed_name(t));
}

PanelState panel_state(int current_profile) {
  PanelState s;
  for (int i = 0; i < kPanelRows; ++i) s.marker_on[i] = s.row_buttons_enabled[i] = i == current_profile;
  return s;
}

bool select_row(SettingsRecord& record, int i, ProfilePanelSteps& steps) {
  if (!valid_row(i)) return false;
  steps.show_current(i);
  record.CurrentProfile = i;
  steps.refresh_pages();
  steps.show_current(record.CurrentProfile);
  steps.apply(0);
  return true;
}

bool reset_row(SettingsRecord& record, int i, ProfilePanelSteps& steps) {
  // The reset button is enabled only in the current row.
  if (!valid_row(i) || i != record.CurrentProfile) return false;
  set_profile_defaults(record.profiles[i], i);
  mark_profile_changed(record, i);
  steps.refresh_pages();
  steps.show_current(record.CurrentProfile);
  steps.apply(1);
  return true;
}

}  // namespace mt
