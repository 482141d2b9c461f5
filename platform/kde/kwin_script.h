// KWin tells no other program which window is active, but a script running
// inside it can. Monitor loads a small script of its own
// (packaging/kwin/morvath-t60r-focus.js, built in) through KWin's scripting
// interface on the session bus (org.kde.KWin, /Scripting); the script calls
// Monitor's Focus.WindowActivated on every activation. It is unloaded at exit.
//
// KWinFocusScript holds the sequence (a leftover of a Monitor that died is
// unloaded first, then load, run, and unload at the end); KWinScripting is
// the bus under it, so tests drive the sequence with a recording fake.
//
// KWin 5 numbers a new script by the count of scripts loaded. Once another
// script has been unloaded, that number can be one a loaded script still
// has: the new script then gets no object of its own, and run() on that path
// would reach the other script. So run() goes only to a path that was not
// there before the load; without one, Scripting.start() runs the new script
// (with any other loaded script not running yet).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The name the script is loaded under; one per session.
inline constexpr char kKWinScriptPlugin[] = "morvath-t60r-focus";

// The script's text, as the package ships it.
const char* kwin_focus_script_text();

// KWin's scripting interface as far as the script needs it.
class KWinScripting {
 public:
  virtual ~KWinScripting() = default;
  // False also when KWin is not on the bus.
  virtual bool is_loaded(const std::string& plugin) = 0;
  // The script's id; -1 when KWin refused it or is not there.
  virtual int load(const std::string& file, const std::string& plugin) = 0;
  // run() on the script object at object_path; false when there is no such object.
  virtual bool run(const std::string& object_path) = 0;
  virtual bool unload(const std::string& plugin) = 0;
  // The object paths of the scripts KWin shows now (either KWin's form);
  // empty when it cannot be asked.
  virtual std::vector<std::string> script_objects() = 0;
  // Scripting.start(): runs every loaded script that is not running yet.
  virtual bool run_loaded() = 0;
};

// Where KWin puts the object of script `id`: KWin 6's path first, then 5's.
std::vector<std::string> kwin_script_object_paths(int id);

// The script object paths among the child node names of "/" (KWin 5: "/<id>")
// and of "/Scripting" (KWin 6: "/Scripting/Script<id>").
std::vector<std::string> kwin_script_objects(const std::vector<std::string>& root_children,
                                             const std::vector<std::string>& scripting_children);

enum class KWinScriptStatus {
  running,
  no_file,      // the script file could not be written
  refused,      // KWin did not load it (or is not on the bus)
  not_started,  // loaded, but no script object took run()
};

const char* kwin_script_status_text(KWinScriptStatus status);

class KWinFocusScript {
 public:
  explicit KWinFocusScript(std::unique_ptr<KWinScripting> kwin);
  ~KWinFocusScript();  // stop()
  KWinFocusScript(const KWinFocusScript&) = delete;
  KWinFocusScript& operator=(const KWinFocusScript&) = delete;

  // Loads and runs the script from `file` (written by write_kwin_focus_script).
  KWinScriptStatus start(const std::string& file);
  // Unloads the script when this object loaded it; again is harmless.
  void stop();
  bool running() const { return loaded_; }

 private:
  std::unique_ptr<KWinScripting> kwin_;
  bool loaded_ = false;
};

// Writes the script into `folder` (which ends in "/") for KWin to read,
// replacing the file whole. The path, or "" when it cannot be written.
std::string write_kwin_focus_script(const std::string& folder);

// KWin on the session bus, through Qt's D-Bus; calls wait at most timeout_ms.
std::unique_ptr<KWinScripting> session_bus_kwin_scripting(int timeout_ms = 2000);

}  // namespace platform
