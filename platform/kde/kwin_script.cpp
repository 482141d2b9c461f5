#include "platform/kde/kwin_script.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/kde/kwin_script_text.h"

namespace platform {

const char* kwin_focus_script_text() { return kKWinFocusScriptText; }

std::vector<std::string> kwin_script_object_paths(int id) {
  const std::string n = std::to_string(id);
  return {"/Scripting/Script" + n, "/" + n};
}

namespace {

bool all_digits(const std::string& s, std::size_t from) {
  if (s.size() <= from) return false;
  for (std::size_t i = from; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

std::vector<std::string> kwin_script_objects(const std::vector<std::string>& root_children,
                                             const std::vector<std::string>& scripting_children) {
  std::vector<std::string> out;
  for (const std::string& n : root_children)
    if (all_digits(n, 0)) out.push_back("/" + n);
  for (const std::string& n : scripting_children)
    if (n.rfind("Script", 0) == 0 && all_digits(n, 6)) out.push_back("/Scripting/" + n);
  return out;
}

const char* kwin_script_status_text(KWinScriptStatus status) {
  switch (status) {
    case KWinScriptStatus::running: return "running";
    case KWinScriptStatus::no_file: return "the script file cannot be written";
    case KWinScriptStatus::refused: return "KWin did not load the script (is KWin on the session bus?)";
    case KWinScriptStatus::not_started: return "KWin loaded the script but did not run it";
  }
  return "?";
}

KWinFocusScript::KWinFocusScript(std::unique_ptr<KWinScripting> kwin) : kwin_(std::move(kwin)) {}

KWinFocusScript::~KWinFocusScript() { stop(); }

KWinScriptStatus KWinFocusScript::start(const std::string& file) {
  if (loaded_) return KWinScriptStatus::running;
  if (file.empty()) return KWinScriptStatus::no_file;
  // A Monitor that died left its script in KWin; a second load under the
  // same name would be refused.
  if (kwin_->is_loaded(kKWinScriptPlugin)) kwin_->unload(kKWinScriptPlugin);
  const std::vector<std::string> before = kwin_->script_objects();
  const int id = kwin_->load(file, kKWinScriptPlugin);
  if (id < 0) return KWinScriptStatus::refused;
  loaded_ = true;
  for (const std::string& path : kwin_script_object_paths(id)) {
    // Another script's object under our number (KWin 5 reuses numbers,
    // kwin_script.h): not ours to run.
    if (std::find(before.begin(), before.end(), path) != before.end()) continue;
    if (kwin_->run(path)) return KWinScriptStatus::running;
  }
  // No object of its own took run(): KWin runs what it has loaded.
  if (kwin_->run_loaded()) return KWinScriptStatus::running;
  stop();
  return KWinScriptStatus::not_started;
}

void KWinFocusScript::stop() {
  if (!loaded_) return;
  loaded_ = false;
  kwin_->unload(kKWinScriptPlugin);
}

std::string write_kwin_focus_script(const std::string& folder) {
  if (folder.empty()) return {};
  const std::string path = folder + kKWinScriptPlugin + ".js";
  const std::string temp = path + ".new";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return {};
  const char* text = kwin_focus_script_text();
  std::size_t left = std::strlen(text);
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    text += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return {};
  }
  return path;
}

}  // namespace platform
