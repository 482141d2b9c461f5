// The profile panel's rules (CGameProfileDlg) without its window: which row
// shows as current, which buttons each row enables, and the order of select
// and reset, and what the name and program fields of a row take and show.
// The panel offers the five profiles; a skin that places only the first
// three rows (keys 1-18) shows the first three.
//
//   struct Panel : ProfilePanelSteps { ... };   // show_current, refresh_pages, apply
//   if (auto c = panel_control(key)) {
//     if (c->button == PanelButton::select) select_row(host.working(), c->row, panel);
//     if (c->button == PanelButton::reset) reset_row(host.working(), c->row, panel);
//   }
//   PanelState s = panel_state(host.working().CurrentProfile);   // what to draw
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/profile_names.h"  // profile_caption
#include "common/settings_record.h"
#include "option/logic/geometry.h"

namespace mt {

constexpr int kPanelRows = 5;

// Text ids: the row markers of rows 0-2 have kPanelMarkerTextFirst + row,
// rows 3 and 4 text kPanelProfileText ("Profile %d"); every row's buttons
// the same four texts; three column headings.
constexpr int kPanelMarkerTextFirst = 225;
constexpr int kPanelProfileText = 1301;
constexpr int kPanelNoProgramText = 330;
constexpr int kPanelChooseText = 331;
constexpr int kPanelReturnText = 332;     // "When no bound program is in front, return to profile"
constexpr int kPanelNameHintText = 333;   // the name field's tooltip
constexpr int kPanelProgramHintText = 334;  // the program field's tooltip
constexpr int kPanelChooserTitleText = 335;
constexpr int kPanelChooserLabelText = 336;
constexpr int kPanelRecentText = 337;
constexpr int kPanelSelectText = 218;
constexpr int kPanelImportText = 219;
constexpr int kPanelExportText = 220;
constexpr int kPanelResetText = 221;
inline constexpr std::array<int, 3> kPanelHeadingTexts = {222, 223, 224};

enum class PanelButton { marker, select, import, export_, reset, name, program, choose };
struct PanelControl {
  PanelButton button;
  int row;
  friend bool operator==(const PanelControl&, const PanelControl&) = default;
};
// The control of a skin key of skin_profile.ini. Rows 0-2, then rows 3-4:
// row markers "1".."3", "4" "5"; select "7".."9", "19" "20"; import
// "10".."12", "21" "22"; export "13".."15", "23" "24"; reset "16".."18",
// "25" "26". Every row: name fields "31".."35", program fields "41".."45",
// Choose... "51".."55". "60" is the return-to setting (kPanelReturnKey).
std::optional<PanelControl> panel_control(int skin_key);
int panel_skin_key(PanelControl control);
constexpr int kPanelReturnKey = 60;
constexpr int kPanelMaxKey = 60;

// ---- the way back ------------------------------------------------------------

// "When no bound program is in front, return to profile [N]" sits in key 60's
// rectangle: a check box with its caption (text 332) from the left, then the
// five profile numbers as square buttons at the right end (the numbers are
// enabled while the box is checked). The skin's art and the panel both place
// the parts by this rule.
struct ReturnSettingParts {
  PixelRect toggle;                          // the check box and its caption
  PixelRect check;                           // the box itself, inside toggle
  std::array<PixelRect, kPanelRows> numbers;  // "1".."5"
};
constexpr int kReturnNumberGap = 4;   // between two numbers
constexpr int kReturnToggleGap = 10;  // between the caption and the first number
constexpr int kReturnCheckSize = 16;
constexpr int kReturnCheckInset = 8;  // from the toggle's left edge
// The caption's left margin inside the toggle: clear of the check box.
constexpr int kReturnCaptionLeft = 2 * kReturnCheckInset + kReturnCheckSize;
constexpr int kReturnCaptionPx = 14;  // Arial
ReturnSettingParts return_setting_parts(PixelRect r);

// ---- names and bound programs ----------------------------------------------

// A program recently in front, as Monitor reports it (RecentPrograms on the
// bus): the window's app id, the name to bind, the window's title.
struct RecentProgramChoice {
  std::u16string app_id;
  std::u16string program;
  std::u16string title;
  friend bool operator==(const RecentProgramChoice&, const RecentProgramChoice&) = default;
};
// What choosing it puts into the chooser's field: the program, else the app id.
std::u16string recent_choice_value(const RecentProgramChoice& choice);
// Its line in the list: "title — program" ("title — app id", or the name
// alone without a title).
std::u16string recent_choice_line(const RecentProgramChoice& choice);
// Its two lines where there is room: the title, then what binds it
// ("program · app id", the app id only where it says more); one line
// without a title.
std::u16string recent_choice_lines(const RecentProgramChoice& choice);

// The most a profile's name and bound program hold (their fields less NUL).
constexpr std::size_t kProfileNameUnits = 249;
constexpr std::size_t kGameFileUnits = 499;

// A typed name as stored: control characters (a pasted line break would end
// the line in the profile file) become spaces, white space is trimmed at both
// ends, and the result is cut to kProfileNameUnits without splitting a
// surrogate pair. Blank: `fallback` instead (profile_caption of the row).
std::u16string typed_profile_name(std::u16string_view typed, std::u16string_view fallback);


// A program typed or browsed in the chooser, as stored in GameFile: trimmed,
// control characters refused; nothing when it does not fit in GameFile
// (a cut path names another program). Empty: no program bound.
std::optional<std::u16string> typed_game_file(std::u16string_view typed);

// The bound program as the user recognises it: the file name of a path
// (Windows or POSIX: "C:\Games\Game.exe" shows "Game.exe"), an app id as
// it is. Empty when nothing is bound (the panel shows text 330 then).
std::u16string program_display_text(std::u16string_view game_file);

// Row markers and the buttons that need the current row (import, export,
// reset); select is always enabled. No row is current for a profile outside
// 0..4.
struct PanelState {
  std::array<bool, kPanelRows> marker_on{};
  std::array<bool, kPanelRows> row_buttons_enabled{};
  friend bool operator==(const PanelState&, const PanelState&) = default;
};
PanelState panel_state(int current_profile);

// What the panel asks of itself and of the main window, in the order the
// rules call them.
class ProfilePanelSteps {
 public:
  virtual ~ProfilePanelSteps() = default;
  // Draw panel_state(p).
  virtual void show_current(int p) = 0;
  // The button, performance and lighting pages from the current profile.
  virtual void refresh_pages() = 0;
  // The main window's apply.
  virtual void apply(int flag) = 0;
};

// Select row i: show it current, make profile i current, refresh the pages,
// show the current row again, apply with 0 (also when i was current
// already). False (nothing done) for a row outside 0..4.
bool select_row(SettingsRecord& record, int i, ProfilePanelSteps& steps);

// Reset row i, the current one: profile i gets the factory values of index
// i (named "Default<i + 1>", no bound program), the whole profile is marked
// changed, the pages are refreshed, the current row shown, and the record
// applied with 1. False (nothing done) when row i is not the current one.
bool reset_row(SettingsRecord& record, int i, ProfilePanelSteps& steps);

}  // namespace mt
