// What the pages and dialogs of Option ask of the main window (COptionDlg),
// and the two ways out to the user that tests replace: modal dialogs and file
// dialogs.
//
// The main window owns the working record, the macro library, the language
// module and the skin for the whole run; the pages edit the working record's
// current profile in place and call back here for everything that reaches
// beyond their own page.
//
//   class CDlgPageMouse : public QWidget, public OptionPage {
//    public:
//     CDlgPageMouse(OptionHost& host, QWidget* parent);
//     void refresh() override;     // show host.working()'s current profile
//     void load_texts() override;  // captions from host.language()
//   };
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_files.h"  // ReturnToProfile
#include "option/logic/profile_panel_rules.h"

class QDialog;

namespace platform {
class PointerSystem;
}

namespace mt {

struct SettingsRecord;
struct MacroRecord;
class LanguageModule;
class LightPageModel;
class SkinFolder;

// Runs a modal dialog to its end and returns its result: 1 (OK) or 2
// (Cancel). The program runs dialog.exec(); tests answer with a script.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  virtual int run(QDialog& dialog) = 0;
};

// One file dialog as the window asks for it.
struct FileDialogRequest {
  enum class Kind { open, save };
  struct Filter {
    std::string name;                   // "Gaming Mouse Profile(*.gmp)"
    std::vector<std::string> patterns;  // {"*.gmp"}
  };
  Kind kind = Kind::open;
  std::string initial_path;    // folder and initial file name
  std::vector<Filter> filters;
  std::size_t selected_filter = 0;  // the filter the dialog opens on
  std::string default_suffix;  // "gmp"; added when the chosen name has none
  bool confirm_overwrite = false;
  bool must_exist = false;
  bool hide_read_only = true;
};

// Shows a file dialog; nothing when the user cancels. The program shows a
// QFileDialog; tests answer with a scripted path.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual std::optional<std::string> choose(const FileDialogRequest& request) = 0;
};

// The part of each page the main window drives.
class OptionPage {
 public:
  virtual ~OptionPage() = default;
  // Shows the working record's current profile in every control.
  virtual void refresh() = 0;
  // Reloads every caption from the language module now in use.
  virtual void load_texts() = 0;
};

class OptionHost {
 public:
  virtual ~OptionHost() = default;

  // The record the pages edit; Apply hands it to Monitor.
  virtual SettingsRecord& working() = 0;
  // The macro library, in library order (row n of every list is entry n).
  virtual std::vector<MacroRecord>& macro_library() = 0;
  // Writes the library to sequence.dat; false when the file did not take it.
  // Until a save succeeds the save is pending: the library in memory holds
  // edits the file lacks, so it is the one that counts (the macro manager's
  // Cancel returns to it instead of reading the file, Apply tries again).
  virtual bool save_macro_library() = 0;
  virtual bool macro_library_save_pending() const = 0;

  virtual const LanguageModule& language() const = 0;
  virtual SkinFolder& skin() = 0;
  // Where Lang/, Skins/ and the tools live, ending in "/".
  virtual const std::string& program_folder() const = 0;
  // Where config.ini, config/ and sequence.dat live, ending in "/".
  virtual const std::string& settings_folder() const = 0;

  virtual DialogRunner& dialogs() = 0;
  virtual FileChooser& files() = 0;
  // The desktop's pointer settings; nullptr where there is no desktop.
  virtual platform::PointerSystem* pointer_system() = 0;

  // The lighting page's rules, kept by the main window for its whole run: a
  // refresh rewrites LightColor through the picker's round trip, and that
  // must happen whether or not the page has been made. nullptr: this host
  // keeps none, and the page keeps its own.
  virtual LightPageModel* light_model() { return nullptr; }

  // Operations of the main window the pages call.
  virtual void apply(int flag) = 0;  // 1 after a restore of defaults, else 0
  virtual void refresh_pages() = 0;
  virtual void import_profile() = 0;
  virtual void export_profile() = 0;
  // The programs recently in front, for the profile panel's chooser; empty
  // where there is no Monitor to ask.
  virtual std::vector<RecentProgramChoice> recent_programs() { return {}; }
  // The program watch's way back ("when no bound program is in front,
  // return to profile N", config.ini), as the panel edits it: Apply and OK
  // store it, Cancel drops it. nullptr: this host keeps none (the panel
  // hides the setting).
  virtual ReturnToProfile* return_to() { return nullptr; }
  // The status line under the pages (a control's hover hint); empty clears it.
  virtual void show_status_hint(std::u16string_view text) = 0;
};

}  // namespace mt
