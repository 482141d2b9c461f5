// The running-program watch: every two seconds while the mouse is connected,
// Monitor looks at the window in front and, when a profile is bound to its
// program (GameFile) and that profile is not the current one, switches to it.
// Leaving the program keeps the profile, unless the user asked for a way
// back ("when no bound program is in front, return to profile N", config.ini
// [ProgramWatch]): then the watch goes to profile N once, at the moment a
// bound program's window gives way to a window of no bound program. While
// that window (or any other unbound one) stays in front the watch does
// nothing more, so a profile the user picks meanwhile stays. The suite's own
// windows (Option opened over a game, say) count neither way.
//
// A bound name matches, ignoring case and with or without ".exe":
//   - the file name of the program that owns the window (/proc/<pid>/exe);
//   - for a Wine or Proton process, the Windows program it runs: the file
//     name of the Windows path in its command line (C:\Games\Game.exe), or
//     its process name;
//   - the window's Wayland app id or X11 class (org.mozilla.firefox), which
//     is all there is when the desktop gives no process id.
// The lowest profile whose name matches any of these wins.
//
// How Monitor uses this, on timer 500 of its main window:
//   CProgramWatch watch(foreground_source, proc_table);
//   if (auto p = watch.tick(record)) switch_to_profile(record, *p, steps);
// and for a desktop that reports each activation over the bus:
//   watch.report(window), then the same as a tick.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings_files.h"  // ReturnToProfile
#include "common/settings_record.h"
#include "platform/foreground_window.h"

namespace mt {

// The running processes, looked up by id.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
  // The executable's file name with extension, no folder, lower case; nothing
  // when there is no such process.
  virtual std::optional<std::string> executable_name(int pid) = 0;
  // The arguments the process runs with (Wine writes the Windows command line
  // over them); empty when unknown. Asked only about Wine's loaders.
  virtual std::vector<std::string> command_line(int /*pid*/) { return {}; }
  // The kernel's name of the process (at most 15 bytes), lower case.
  virtual std::optional<std::string> process_name(int /*pid*/) { return std::nullopt; }
};

// Processes from /proc (another root for tests). Reads only the entry of the
// process asked for: the target of <pid>/exe, or <pid>/comm when the
// executable cannot be read (another user's process, a kernel thread);
// <pid>/cmdline and <pid>/comm when asked.
class ProcProcessTable final : public ProcessTable {
 public:
  explicit ProcProcessTable(std::string proc_root = "/proc");
  std::optional<std::string> executable_name(int pid) override;
  std::vector<std::string> command_line(int pid) override;
  std::optional<std::string> process_name(int pid) override;

  // Links and files read so far, for the benchmark.
  std::size_t reads() const { return reads_; }

 private:
  std::optional<std::string> read_comm(const std::string& dir);

  std::string root_;
  std::size_t reads_ = 0;
};

// What a GameFile is compared by: trimmed, file name and extension only (the
// folder of a Windows or POSIX path and a drive letter dropped). "" when it is
// blank or not well-formed text, which never matches.
std::u16string game_file_name(std::u16string_view game_file);

// A name the window in front goes by, lower case.
struct ProgramName {
  std::string name;
  // The kernel keeps 15 bytes of a process name: a name of that length may
  // be the start of a longer one.
  bool may_be_cut = false;
};

// Whether a program file name is one of Wine's (or Proton's) loaders, whose
// processes run a Windows program.
bool is_wine_loader(std::string_view file_name);

// The Windows program in a Wine or Proton command line: the file name, lower
// case, of the first argument that is neither a loader, an option nor one of
// Proton's verbs ("C:\Games\Game.exe -windowed" gives "game.exe"); "" when
// there is none.
std::string windows_program(const std::vector<std::string>& arguments);

// An app id as compared: trimmed, without a ".desktop" ending.
std::string app_id_name(std::string_view app_id);

// Every name the window goes by, most exact first: the executable, the
// Windows program of a Wine process, the app id. Reads only the window's own
// process, and its command line only when one of Wine's loaders runs it.
std::vector<ProgramName> program_names(const platform::ForegroundWindow& window, ProcessTable& processes);

// Whether a bound name (a GameFile's file name) names the program: equal
// ignoring case, with or without ".exe" on either side.
bool name_matches(std::string_view bound, const ProgramName& program);

// The first profile (0-4) whose GameFile matches any of the names, or -1.
int bound_profile(const SettingsRecord& record, const std::vector<ProgramName>& names);

// The name a profile would bind for the window (the executable, or the
// Windows program a Wine or Proton process runs; a name the kernel may have
// cut is no use), or "" without a process.
std::string program_to_bind(const platform::ForegroundWindow& window, const std::vector<ProgramName>& names);
// Whether that name is one of the suite's own programs.
bool is_own_program(std::string_view program);

// How the window in front stands to the bindings.
enum class FrontKind { bound, unbound, own };

// The way back: the profile to return to when the window in front has just
// gone from a bound program's (`bound_was_in_front`) to one of no bound
// program, the setting is on and that profile is not current; nothing
// otherwise. An own window is no change.
std::optional<int> profile_to_return_to(bool bound_was_in_front, FrontKind now, const ReturnToProfile& setting,
                                        int current_profile);

// A program that was recently in front, as the profile panel's chooser
// offers it: the window's app id, the name to bind (the executable, or the
// Windows program a Wine or Proton process runs), and the window's title.
struct RecentProgram {
  std::string app_id;
  std::string program;
  std::string title;
  bool operator==(const RecentProgram&) const = default;
};

// The last few programs in front, most recent first, each once (by app id
// and program; a program seen again moves to the front with its new title).
// The suite's own windows are left out: the chooser is opened from one.
class RecentPrograms {
 public:
  static constexpr std::size_t kKept = 12;
  void note(const platform::ForegroundWindow& window, const std::vector<ProgramName>& names);
  const std::vector<RecentProgram>& list() const { return list_; }

 private:
  std::vector<RecentProgram> list_;
};

class CProgramWatch {
 public:
  // Without a source only the windows given to report() are looked at.
  CProgramWatch(platform::ForegroundWindowSource* source, ProcessTable& processes);

  // The profile the window's program is bound to, when it is not the
  // current one; else the profile to return to (profile_to_return_to). Each
  // call is one look at the window in front: it also notes whether a bound
  // program is in front, for the next look.
  std::optional<int> profile_for(const platform::ForegroundWindow& window, const SettingsRecord& record);

  // The way back, as config.ini holds it (Monitor reads it at start and
  // after each Apply).
  void set_return_to(const ReturnToProfile& setting) { return_to_ = setting; }
  const ReturnToProfile& return_to() const { return return_to_; }

  // A desktop that reports each window coming to the front (over the bus)
  // hands it here. From the first report on, the ticks look at the last
  // report rather than at the source: the desktop knows every window, the
  // source (XWayland's X server) may know only some.
  void report(platform::ForegroundWindow window);

  // The programs recently in front, from every window profile_for saw.
  const RecentPrograms& recent() const { return recent_; }

  // The window the ticks look at now.
  std::optional<platform::ForegroundWindow> window_in_front();

  // One tick: the profile to switch to, or nothing (no window in front, it is
  // bound to no profile, or its profile is already current).
  std::optional<int> tick(const SettingsRecord& record);

 private:
  platform::ForegroundWindowSource* source_;
  ProcessTable& processes_;
  std::optional<platform::ForegroundWindow> reported_;
  RecentPrograms recent_;
  ReturnToProfile return_to_;
  bool bound_in_front_ = false;  // at the last look, a bound program's window was in front
};

// Monitor's side of a profile switch, called in this order by
// switch_to_profile once the record's current profile is p.
class ProfileSwitchSteps {
 public:
  virtual ~ProfileSwitchSteps() = default;
  // Copy the record into the shared block, under its mutex.
  virtual void publish_record(const SettingsRecord& record) = 0;
  // Job 3 for the device thread: select profile p on the mouse, wait, tell
  // the on-screen display.
  virtual void post_select_profile_job(int p) = 0;
  // Write p's pointer settings to the registry and apply them to the system.
  virtual void apply_pointer_settings(ProfileRecord& profile) = 0;
  // 1255 to Option's window, when it exists.
  virtual void notify_option() = 0;
  // 1324 (40, p << 16) to the on-screen display, when it is wanted and exists.
  virtual void notify_osd(int p) = 0;
};

// Makes p current and runs Monitor's steps. config.ini is not written: the
// new current profile reaches the files with Option's next save. False (and
// nothing done) for an index outside 0-4.
bool switch_to_profile(SettingsRecord& record, int p, ProfileSwitchSteps& steps);

}  // namespace mt
