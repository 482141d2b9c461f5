// COptionDlg: Option's main window. One frameless top-level window titled
// "Morvath T60R Option", which is also its window on the bus, so Monitor, the
// window manager and scripts all find it by that name.
//
// It keeps two copies of the settings record: the applied one (as last taken
// from the shared block or last applied) and the working one that the pages
// edit; Apply and OK hand the working record to Monitor, closing discards it.
// It owns the skin, the language module, the macro library and the pages, and
// is the OptionHost the pages work through. The rules of every message and
// button are option/logic/option_rules.h; this class supplies their side
// effects and draws.
//
// Skin: "skin_main.ini", form 1 (BUTTONINFO); pictures main_normal/over/down/
// disable.jpg, shape main_mask.bmp. Keys: 1-5 tabs (region buttons shaped by
// rgnbutton_mask.bmp), 6-7 close, 8 minimise, 9-10 Apply, 11 OK, 12 restore
// defaults, 13 language, 20-22 where the pages sit, 23 the firmware version.
//
// The window bus (messages from Monitor):
//   1254  firmware-version text again, then as 1255
//   1255  the block into the applied record; working = applied; pages refreshed
//   1256  the Apply is done: OK and Apply enabled, arrow cursor, capture released
//   1257  the block into the applied record; level, speed and rate of the
//         current profile into the working record, every other edit kept
//   1259  working = factory defaults, pages refreshed, files saved
//   WM_CLOSE           the window closes (edits discarded)
//   WM_COPYDATA, a front request (platform/window_front.h): the window is
//                      restored, raised and made active (Monitor's "open
//                      Option", a second start of Option)
//   WM_COMMAND 3001-3005   the language menu's choices
//   WM_COMMAND ID_MAIN_*   a press of that button, as a click would (ignored
//                          while the button is disabled)
//
// The link to the mouse: while Monitor's window is missing, or Monitor says
// (config.ini "Device") that no mouse is there, the status line says so and
// that changes are kept for the mouse; the firmware field shows a dash under
// a short word instead of a version the mouse did not give. Looked at every
// second (one connect to Monitor's window, one stat of config.ini).
//
//   COptionDlg dlg(setup);
//   if (!dlg.create()) return 0;    // another Option's window is there
//   dlg.exec();
#pragma once

#include <QImage>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/language_module.h"
#include "common/macro_library.h"
#include "common/pointer_settings.h"
#include "common/settings_record.h"
#include "common/shared_record.h"
#include "option/file_chooser.h"
#include "option/logic/option_rules.h"
#include "option/option_host.h"
#include "option/option_pages.h"
#include "option/skin/dialog_runner.h"
#include "option/skin/skin_folder.h"
#include "option/skin/skinned_window.h"
#include "platform/foreground_window.h"
#include "platform/qt/bus_window.h"
#include "platform/window_front.h"

namespace mt {

class CBitmapBtn;
class CRgnButton;
class LightPageModel;

// The main window's placements by their key in skin_main.ini.
enum MainKey : int {
  kMainTabPerformance = 1,
  kMainTabButtons = 2,
  kMainTabLighting = 3,
  kMainTabProfiles = 4,
  kMainTabHome = 5,
  kMainClose = 6,
  kMainCancel = 7,  // the second close
  kMainMinimise = 8,
  kMainApply = 9,
  kMainApply2 = 10,
  kMainOk = 11,
  kMainRestore = 12,
  kMainLanguage = 13,
  kMainPageArea = 20,     // the button, performance and lighting pages
  kMainProfileArea = 21,  // the profile panel
  kMainHomeArea = 22,     // the home panel
  kMainFirmware = 23,     // the firmware-version text
  kMainLightStrip = 24,   // the mouse's light on the left card (option/light_glow.h)
};
inline constexpr int kMainLastButton = kMainLanguage;

// The command id each button's WM_COMMAND carries: 5000 + its key. The same
// ids press the buttons from outside, over the window bus.
inline constexpr int kMainCommandBase = 5000;
inline constexpr int ID_MAIN_TAB_PERFORMANCE = kMainCommandBase + kMainTabPerformance;  // 5001
inline constexpr int ID_MAIN_TAB_BUTTONS = kMainCommandBase + kMainTabButtons;          // 5002
inline constexpr int ID_MAIN_TAB_LIGHTING = kMainCommandBase + kMainTabLighting;        // 5003
inline constexpr int ID_MAIN_TAB_PROFILES = kMainCommandBase + kMainTabProfiles;        // 5004
inline constexpr int ID_MAIN_TAB_HOME = kMainCommandBase + kMainTabHome;                // 5005
inline constexpr int ID_MAIN_CLOSE = kMainCommandBase + kMainClose;                     // 5006
inline constexpr int ID_MAIN_CANCEL = kMainCommandBase + kMainCancel;                   // 5007
inline constexpr int ID_MAIN_MINIMISE = kMainCommandBase + kMainMinimise;               // 5008
inline constexpr int ID_MAIN_APPLY = kMainCommandBase + kMainApply;                     // 5009
inline constexpr int ID_MAIN_APPLY2 = kMainCommandBase + kMainApply2;                   // 5010
inline constexpr int ID_MAIN_OK = kMainCommandBase + kMainOk;                           // 5011
inline constexpr int ID_MAIN_RESTORE = kMainCommandBase + kMainRestore;                 // 5012
inline constexpr int ID_MAIN_LANGUAGE = kMainCommandBase + kMainLanguage;               // 5013
// The key of a command id; 0 for any other id.
constexpr int main_key_of_command(int id) {
  return id > kMainCommandBase && id <= kMainCommandBase + kMainLastButton ? id - kMainCommandBase : 0;
}

// Text ids of the main window's captions.
inline constexpr int kTextTabFirst = 106;  // 106-110: the five tabs
inline constexpr int kTextFirmware = 111;
inline constexpr int kTextApply = 112;
inline constexpr int kTextOk = 113;
inline constexpr int kTextCancel = 114;
inline constexpr int kTextRestore = 115;
inline constexpr int kTextMinimise = 116;
// Warnings of import and export (our own: the design shows none).
inline constexpr int kTextImportRefused = 117;
inline constexpr int kTextExportFailed = 118;
// The status line after an export and after an import ("%1": the file's name).
inline constexpr int kTextExported = 310;
inline constexpr int kTextImported = 311;
// "Profile %d": the export's proposed file name.
inline constexpr int kTextProfileNumber = 1301;
inline constexpr int kTextImportUnreadable = 292;

class COptionDlg final : public CSkinDialog, public OptionHost {
  Q_OBJECT

 public:
  struct Setup {
    std::string program_folder;   // Lang/, Skins/, doc/; ends in "/"
    std::string settings_folder;  // config.ini, config/; ends in "/"
    // The session's language (system_language()) unless given; a language
    // remembered in config.ini wins over it.
    int system_language = -1;
    // The user's answers: exec() and QFileDialog unless given (tests script them).
    DialogRunner* dialogs = nullptr;
    FileChooser* files = nullptr;
    // The desktop's pointer settings for the pages; unless given, the X11 one
    // where there is an X display, made when a page first asks.
    platform::PointerSystem* pointer = nullptr;
    // Where the import and export dialogs first open ($HOME unless given).
    std::string home_folder;
    // The registry store of the pointer settings ("" for the user's own).
    std::string registry_file;
    // How long an Apply waits for 1256 at most.
    int64_t apply_wait_ms = ApplyWait::kTimeoutMs;
    // How the window is made the active one; unless given, the X11 one where
    // there is an X display, else the toolkit's own request.
    platform::WindowActivation* activation = nullptr;
    // Whether the desktop minimises windows; without, the minimise button
    // is hidden rather than dead.
    bool can_minimise = platform::session_can_minimise(platform::session_hints_from_environment());
  };

  explicit COptionDlg(Setup setup);
  ~COptionDlg() override;

  // The dialog's start, steps 1-11: title and icon (and the window on the
  // bus), the record (block, files or factory defaults), the macro library,
  // the language, the firmware text, the pointer settings, the skin, the
  // button page and the captions. False when the window cannot be made
  // because another Option's window has the title.
  bool create();

  // OptionHost
  SettingsRecord& working() override { return *working_; }
  std::vector<MacroRecord>& macro_library() override { return library_; }
  bool save_macro_library() override;
  bool macro_library_save_pending() const override { return library_save_pending_; }
  const LanguageModule& language() const override { return language_; }
  SkinFolder& skin() override { return skin_; }
  const std::string& program_folder() const override { return setup_.program_folder; }
  const std::string& settings_folder() const override { return setup_.settings_folder; }
  DialogRunner& dialogs() override { return *dialogs_; }
  FileChooser& files() override { return *files_; }
  platform::PointerSystem* pointer_system() override;
  LightPageModel* light_model() override { return light_model_.get(); }
  void apply(int flag) override;
  void refresh_pages() override;
  void import_profile() override;
  void export_profile() override;
  std::vector<RecentProgramChoice> recent_programs() override;
  ReturnToProfile* return_to() override { return &return_to_; }
  void show_status_hint(std::u16string_view text) override;

  // Show page: hides the page shown, makes the new one on its first showing,
  // shows it and marks its tab selected.
  void show_page(PageId id);
  // A press of a button (key 1-13), as a click would do it: nothing while it
  // is disabled or the skin did not place it.
  void press(int key);
  // The language menu's choice (3001-3005): the label from the module in use,
  // then the new module, LanguageID in the working record and remembered in
  // config.ini (LanguageChosen), every caption.
  void choose_language(int menu_command);

  // What the window shows and holds, for tests and the screenshots.
  const SettingsRecord& applied() const { return *applied_; }
  RecordSource record_source() const { return start_.source; }
  PageId current_page() const { return current_; }
  // The page, once made; null before its first showing.
  OptionPage* page(PageId id) const { return pages_[static_cast<int>(id)].page; }
  QWidget* page_widget(PageId id) const { return pages_[static_cast<int>(id)].widget; }
  CBitmapBtn* button(int key) const;
  int language_id() const { return working_->LanguageID; }
  const QString& language_label() const { return language_label_; }
  const QString& firmware_text() const { return firmware_text_; }
  const QString& firmware_label() const { return firmware_label_; }
  // The status line's hint from the controls (empty: none).
  const QString& status_text() const { return status_text_; }
  // The link to the mouse as last looked at, and what the window shows for
  // it: the status line (the hint while there is one), the firmware label
  // and field.
  LinkState link() const { return link_; }
  QString shown_status() const;
  QString shown_firmware_label() const;
  QString shown_firmware_text() const;
  // Looks at the link now (the timer does it every second).
  void check_link();
  // Restored when minimised, raised, and made the active window (or the
  // dialog open over it); `token` is the desktop's activation token, if any.
  void come_to_front(const std::string& token);
  bool waiting_for_monitor() const { return wait_.waiting(); }
  bool wait_shown() const { return wait_shown_; }
  // Window messages handled so far (tests wait for a count, not for time).
  std::uint64_t messages_handled() const { return messages_handled_; }
  bool on_bus() const { return bus_.exists(); }
  // The buttons have their over and disabled pictures (shortly after the
  // first frame).
  bool state_pictures_loaded() const { return state_pictures_loaded_; }
  // The language menu while it is open (screenshots); null otherwise.
  QWidget* language_menu() const { return language_menu_; }

 protected:
  void paint_surface(QPainter& painter) override;
  // The light on the card's mouse shows the current profile's lighting again.
  void update_light_strip();

 private:
  class StartSteps;
  class ApplyStepsImpl;
  class Capture;

  std::intptr_t window_proc(const platform::WindowMessage& m);
  // The block into the applied record; false when there is none to copy.
  bool fetch_applied();
  void on_button(int key);
  void open_language_menu();
  void restore_defaults_confirmed();
  void build_skin();
  void load_state_pictures();
  void load_texts();
  // The rules of pages not made yet whose refresh writes into the record.
  void refresh_unmade_pages();
  void set_firmware_text(std::u16string_view text);
  void begin_wait();
  void end_wait();
  void poll_wait();
  void close_by_monitor();
  QString text_of(int id) const;
  platform::WindowActivation* window_activation();
  // Where the import and export dialogs open now, and the folder of a file
  // chosen there remembered (for this window and in config.ini).
  std::string profile_folder() const;
  void remember_profile_folder(const std::string& chosen_path);
  // Text 310 or 311 with the file's name in the status line.
  void confirm_in_status_line(int text_id, const std::string& path);
  QRect placement(int key) const;

  Setup setup_;
  ExecDialogRunner exec_runner_;
  QtFileChooser qt_chooser_;
  DialogRunner* dialogs_;
  FileChooser* files_;
  SkinFolder skin_;
  // The background's minimise button painted over where the desktop has no
  // minimise (the surface beside it; null while the button is there).
  QImage minimise_cover_;
  LanguageModule language_;
  std::unique_ptr<SettingsRecord> applied_;
  std::unique_ptr<SettingsRecord> working_;
  std::vector<MacroRecord> library_;
  std::unique_ptr<LightPageModel> light_model_;
  void merge_announced_macros();
  bool library_save_pending_ = false;  // library_ holds edits sequence.dat lacks
  // The program watch's way back as edited, and as config.ini last had it.
  ReturnToProfile return_to_;
  ReturnToProfile return_to_stored_;
  SharedRecordBlock shared_;
  PointerSettingsStore pointer_store_;
  std::unique_ptr<platform::PointerSystem> own_pointer_;
  bool pointer_made_ = false;
  std::unique_ptr<platform::WindowActivation> own_activation_;
  bool activation_made_ = false;
  platform::BusWindow bus_;
  SkinDescription description_;

  std::array<CBitmapBtn*, kMainLastButton + 1> buttons_{};  // by key
  std::array<PageHandle, kPageCount> pages_{};
  PageId current_ = PageId::buttons;
  bool page_shown_ = false;

  StartResult start_;
  QString language_label_;
  QString firmware_text_;
  QString firmware_label_;
  QString status_text_;
  QWidget* language_menu_ = nullptr;
  // The folder of the profile file last imported or exported ("" before).
  std::string last_profile_folder_;

  std::unique_ptr<ApplyStepsImpl> apply_steps_;
  ApplyWait wait_;
  QTimer wait_timer_;
  bool wait_shown_ = false;
  std::unique_ptr<Capture> capture_;

  LinkState link_ = LinkState::connected;
  bool link_known_ = false;
  // config.ini as last read for "Device": read again when it changes, or
  // when Monitor's window comes back.
  struct FileStamp {
    long long mtime_ns = -1;
    long long size = -1;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
  };
  FileStamp config_stamp_;
  bool device_read_ = false;
  int device_state_ = -1;
  QTimer link_timer_;

  std::uint64_t messages_handled_ = 0;
  bool first_frame_logged_ = false;
  bool state_pictures_loaded_ = false;
};

}  // namespace mt
