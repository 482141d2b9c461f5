// CDlgProgSel: the dialog in which the user picks the program a mouse button
// starts. A path field, a browse button (the desktop's file dialog through
// the host's FileChooser), confirm and cancel.
//
// Skin: "skin_ProgSel.ini" [BUTTONINFO], shape "restore_mask.bmp", pictures
// "lanuch_program_normal.JPG" (also disabled), "_over.JPG", "_down.JPG".
// Keys: 1 close, 2 browse, 3 confirm (263), 4 cancel (264). The path field is
// the window's own, at layout::kChooserPathField; title 261, label 262.
//
// - The field never holds more than kMaxPathUnits UTF-16 units, the most a
//   button record keeps: typing past it is refused, and so is a paste or a
//   browsed file that would not fit whole (a cut path names another file).
// - Enter confirms and Escape cancels from anywhere in the dialog, the field
//   included; both are taken (pressed and released, with Alt too) before the
//   field sees them.
// - The path is not checked: Monitor finds out when it starts it. Programs
//   here have no ".exe", so the file dialog offers the designed filter and one
//   for every file.
//
//   CDlgProgSel dlg(this, host.skin(), host.language(), host.files(), plan.program_path);
//   if (host.dialogs().run(dlg) == CSkinDialog::kResultOk) outcome.program_path = dlg.path();
//
// The profile panel opens the same dialog for the program a profile is
// bound to (CDlgProgSel::kBoundProgram: its own title and label, the length
// of a profile's GameFile, and its own taller skin, "skin_GameProgSel.ini"
// [BUTTONINFO] keys 1-4 as above and 5 the list of recent programs, over
// "game_program_normal/over/down.jpg" shaped by "game_program_mask.bmp").
#pragma once

#include <QString>

#include <array>
#include <string>
#include <vector>

#include "option/logic/profile_panel_rules.h"

#include "option/skin/skinned_window.h"

class QLineEdit;
class QListWidget;

namespace mt {

class CBitmapBtn;
class FileChooser;
class LanguageModule;
class SkinFolder;
struct FileDialogRequest;

class CDlgProgSel : public CSkinDialog {
  Q_OBJECT

 public:
  enum Key { kClose = 1, kBrowse = 2, kConfirm = 3, kCancel = 4 };
  static constexpr int kMaxPathUnits = 259;

  // What the dialog picks a program for: its title and label texts and the
  // most the caller keeps.
  struct Purpose {
    int title_text;
    int label_text;
    int max_units;
    // The bound-program chooser has a skin of its own ("skin_GameProgSel.ini",
    // "game_program_*"), taller, for a list of recent programs that shows
    // several at once; without those pictures it takes the launch chooser's.
    bool own_skin;
  };
  static constexpr Purpose kLaunchProgram{261, 262, kMaxPathUnits, false};
  static constexpr Purpose kBoundProgram{335, 336, 499, true};
  static constexpr int kRecentListKey = 5;  // skin_GameProgSel.ini: the list's place

  CDlgProgSel(QWidget* parent, SkinFolder& skin, const LanguageModule& language, FileChooser& files,
              const std::u16string& path, Purpose purpose = kLaunchProgram);
  int max_units() const { return max_units_; }

  // The field's text: what OK hands to the caller.
  std::u16string path() const;
  QLineEdit* path_field() const { return field_; }
  CBitmapBtn* button(int key) const;

  // Offers programs to pick under the field (the bound-program chooser: the
  // programs recently in front). A click on one puts its name into the field,
  // a double click takes it; the field keeps the focus, so Enter and Escape
  // work as before. Entries with nothing to bind, or more than the field
  // holds, are left out; nothing is shown for an empty list.
  void offer_recent(const std::vector<RecentProgramChoice>& choices);
  QListWidget* recent_list() const { return recent_; }

  // The file dialog the browse button asks for, from the field's text.
  FileDialogRequest browse_request() const;

 protected:
  void paint_surface(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void browse();
  bool take_key(QKeyEvent* event);

  FileChooser& files_;
  int max_units_;
  QString title_;
  QString label_;
  QString all_files_;
  QString recent_heading_;
  QLineEdit* field_;
  QListWidget* recent_ = nullptr;
  QRect recent_rect_;
  bool tall_list_ = false;  // room for two lines per program
  std::vector<std::u16string> recent_values_;
  std::array<CBitmapBtn*, 4> buttons_{};
};

}  // namespace mt
