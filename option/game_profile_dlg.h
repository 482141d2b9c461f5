// CGameProfileDlg: the profile panel of the main window. Five rows, one per
// profile: a row marker that shows which profile is current, the select,
// import, export and reset buttons (import, export and reset work only in
// the current row), the profile's name edited in place, and the program it is
// bound to with a Choose... button. The rules are
// option/logic/profile_panel_rules.h; the panel draws them and asks the main
// window (OptionHost) for the rest.
//
// Names and programs go into the working record as they are edited, so that
// Apply and OK save them and the main window's Cancel drops them. A name is
// taken as typed (trimmed, cut to what the record holds); a blank name
// becomes "Profile N" when the field is left.
//
// Skin: "skin_profile.ini", form 2 (pictures named in SCREEN, placements in
// BUTTONPOS); keys as panel_control() lists them. Controls whose key the skin
// does not place stay hidden, so a skin with the first three rows only shows
// those. Captions: markers 225-227 (rows 4, 5: 1301), buttons 218-221,
// Choose... 331, no program 330; column headings 222-224 painted at
// layout::kProfileHeading in Arial 18, RGB(190,190,190).
//
// Key 60, when the skin places it, is the program watch's way back: a check
// box with text 332 and the numbers 1-5 (return_setting_parts). It edits the
// host's return_to(), which Apply and OK store in config.ini.
#pragma once

#include <array>

#include "option/logic/profile_panel_rules.h"
#include "option/option_host.h"
#include "option/skin/skinned_window.h"

class QLineEdit;

namespace mt {

class CBitmapBtn;

class CGameProfileDlg final : public CSkinPanel, public OptionPage, private ProfilePanelSteps {
  Q_OBJECT

 public:
  CGameProfileDlg(OptionHost& host, QWidget* parent);

  // Shows the working record's current profile as the current row.
  void refresh() override;
  void load_texts() override;

  // The button of a skin key (markers, select, import, export, reset,
  // program fields, Choose...); null for other keys.
  CBitmapBtn* control(int key) const;
  // The name field of a row (0-4).
  QLineEdit* name_field(int row) const;
  // The way back: its check box and the number buttons of profiles 1-5
  // (row 0-4); null where the skin has no key 60.
  CBitmapBtn* return_toggle() const { return return_toggle_; }
  CBitmapBtn* return_number(int row) const;
  // The row drawn as current; -1 for none.
  int current_row() const { return shown_row_; }
  const std::array<QString, 3>& headings() const { return headings_; }

 protected:
  void paint_surface(QPainter& painter) override;

 private:
  void on_button(int key);
  void choose_program(int row);
  // The name field's text into the record: live while typing, and shown as
  // stored once the field is left.
  void take_name(int row, bool leaving);
  void show_fields();
  void make_return_setting(const QRect& r);
  void show_return_setting();
  std::u16string caption_of(int row) const;
  // ProfilePanelSteps
  void show_current(int p) override;
  void refresh_pages() override;
  void apply(int flag) override;

  OptionHost& host_;
  std::array<CBitmapBtn*, kPanelMaxKey + 1> controls_{};  // by skin key
  std::array<QLineEdit*, kPanelRows> names_{};
  std::array<bool, kPanelRows> names_edited_{};  // typed in since the field was last left
  std::array<QString, 3> headings_;
  CBitmapBtn* return_toggle_ = nullptr;
  std::array<CBitmapBtn*, kPanelRows> return_numbers_{};
  int shown_row_ = -2;  // nothing drawn yet
};

}  // namespace mt
