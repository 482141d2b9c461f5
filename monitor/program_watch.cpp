#include "monitor/program_watch.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text.h"

namespace mt {

namespace {

// Reads at most `cap` bytes of a small /proc file; nothing when it cannot be
// opened (no such process, any more).
std::optional<std::string> read_small_file(const std::string& path, std::size_t cap) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[1024];
  while (out.size() < cap) {
    ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    out.append(buf, static_cast<std::size_t>(got));
  }
  close(fd);
  if (out.size() > cap) out.resize(cap);
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = platform::ascii_lower(c);
  return out;
}

bool ends_with_ignore_case(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && platform::equals_ignore_case(s.substr(s.size() - end.size()), end);
}

std::string_view without_exe(std::string_view s) {
  if (ends_with_ignore_case(s, ".exe")) s.remove_suffix(4);
  return s;
}

// Proton's script takes a verb before the program.
bool is_proton_verb(std::string_view arg) {
  for (std::string_view verb : {"run", "waitforexitandrun", "runinprefix"})
    if (arg == verb) return true;
  return false;
}

// The Windows program's path in one argument: quotes dropped, and cut after
// ".exe" when the whole command line was written into one argument
// ("C:\Program Files\Game\Game.exe -windowed").
std::string_view program_path_of(std::string_view arg) {
  if (!arg.empty() && arg.front() == '"') {
    arg.remove_prefix(1);
    std::size_t quote = arg.find('"');
    if (quote != std::string_view::npos) arg = arg.substr(0, quote);
    return arg;
  }
  for (std::size_t at = 0; at + 4 <= arg.size(); ++at) {
    if (!platform::equals_ignore_case(arg.substr(at, 4), ".exe")) continue;
    std::size_t end = at + 4;
    if (end == arg.size() || arg[end] == ' ' || arg[end] == '\t') return arg.substr(0, end);
  }
  return arg;
}

}  // namespace

ProcProcessTable::ProcProcessTable(std::string proc_root) : root_(std::move(proc_root)) {}

std::optional<std::string> ProcProcessTable::read_comm(const std::string& dir) {
  ++reads_;
  std::optional<std::string> name = read_small_file(dir + "comm", 64);
  if (!name) return std::nullopt;
  while (!name->empty() && (name->back() == '\n' || name->back() == '\0')) name->pop_back();
  if (name->empty()) return std::nullopt;
  return lower(*name);
}

std::optional<std::string> ProcProcessTable::executable_name(int pid) {
  if (pid <= 0) return std::nullopt;
  std::string dir = root_ + "/" + std::to_string(pid) + "/";

  char target[PATH_MAX];
  ++reads_;
  ssize_t n = readlink((dir + "exe").c_str(), target, sizeof target);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof target) {
    std::string_view link(target, static_cast<std::size_t>(n));
    // A program whose file was replaced while it runs (an update) still is
    // that program.
    constexpr std::string_view kDeleted = " (deleted)";
    if (link.size() > kDeleted.size() && link.substr(link.size() - kDeleted.size()) == kDeleted)
      link.remove_suffix(kDeleted.size());
    std::size_t slash = link.rfind('/');
    std::string_view name = slash == std::string_view::npos ? link : link.substr(slash + 1);
    if (!name.empty()) return lower(name);
  }
  return read_comm(dir);
}

std::vector<std::string> ProcProcessTable::command_line(int pid) {
  std::vector<std::string> args;
  if (pid <= 0) return args;
  ++reads_;
  // The program and its first arguments are all that is looked at.
  std::optional<std::string> text = read_small_file(root_ + "/" + std::to_string(pid) + "/cmdline", 16 * 1024);
  if (!text) return args;
  std::string_view rest = *text;
  while (!rest.empty()) {
    std::size_t nul = rest.find('\0');
    args.emplace_back(rest.substr(0, nul));
    if (nul == std::string_view::npos) break;
    rest.remove_prefix(nul + 1);
  }
  while (!args.empty() && args.back().empty()) args.pop_back();
  return args;
}

std::optional<std::string> ProcProcessTable::process_name(int pid) {
  if (pid <= 0) return std::nullopt;
  return read_comm(root_ + "/" + std::to_string(pid) + "/");
}

std::u16string game_file_name(std::u16string_view game_file) {
  std::u16string_view s = platform::trim(game_file, platform::WHITE_SPACE);
  if (s.empty() || !platform::is_well_formed_utf16(s)) return {};
  auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  if (s.size() >= 2 && s[1] == u':' && letter(s[0])) s.remove_prefix(2);
  std::size_t slash = s.find_last_of(u"\\/");
  if (slash != std::u16string_view::npos) s.remove_prefix(slash + 1);
  return std::u16string(s);
}

bool is_wine_loader(std::string_view file_name) {
  for (std::string_view loader : {"wine", "wine64", "wine-preloader", "wine64-preloader", "wineserver", "wineserver64",
                                  "wine-development", "wine64-development", "wine-stable", "wine-staging", "proton"})
    if (platform::equals_ignore_case(file_name, loader)) return true;
  return false;
}

std::string windows_program(const std::vector<std::string>& arguments) {
  bool after_proton = false;
  for (const std::string& argument : arguments) {
    std::string_view arg = platform::trim(std::string_view(argument), " \t\r\n");
    if (arg.empty() || arg.front() == '-') continue;
    std::string name = platform::utf16_to_utf8(game_file_name(platform::utf8_to_utf16(program_path_of(arg))));
    if (name.empty()) continue;
    name = lower(name);
    if (is_wine_loader(name)) {
      after_proton = after_proton || name == "proton";
      continue;
    }
    if (after_proton && is_proton_verb(name)) continue;
    return name;
  }
  return {};
}

std::string app_id_name(std::string_view app_id) {
  std::string_view s = platform::trim(app_id, " \t\r\n");
  if (ends_with_ignore_case(s, ".desktop")) s.remove_suffix(8);
  return std::string(s);
}

std::vector<ProgramName> program_names(const platform::ForegroundWindow& window, ProcessTable& processes) {
  std::vector<ProgramName> names;
  auto add = [&names](std::string name, bool may_be_cut) {
    for (const ProgramName& n : names)
      if (n.name == name) return;
    names.push_back({std::move(name), may_be_cut});
  };
  if (window.pid && *window.pid > 0) {
    std::optional<std::string> exe = processes.executable_name(*window.pid);
    if (exe && !exe->empty()) {
      add(*exe, false);
      if (is_wine_loader(*exe)) {
        std::string program = windows_program(processes.command_line(*window.pid));
        if (!program.empty()) {
          add(program, false);
        } else if (std::optional<std::string> comm = processes.process_name(*window.pid);
                   comm && !comm->empty() && !is_wine_loader(*comm)) {
          add(*comm, comm->size() == 15);
        }
      }
    }
  }
  std::string app = app_id_name(window.app_id);
  if (!app.empty()) add(lower(app), false);
  return names;
}

bool name_matches(std::string_view bound, const ProgramName& program) {
  std::string_view name = program.name;
  if (bound.empty() || name.empty()) return false;
  if (platform::equals_ignore_case(bound, name)) return true;
  if (program.may_be_cut && bound.size() > name.size() &&
      platform::equals_ignore_case(bound.substr(0, name.size()), name))
    return true;
  std::string_view a = without_exe(bound), b = without_exe(name);
  return !a.empty() && !b.empty() && platform::equals_ignore_case(a, b);
}

int bound_profile(const SettingsRecord& record, const std::vector<ProgramName>& names) {
  if (names.empty()) return -1;
  for (int i = 0; i < kProfileCount; ++i) {
    std::u16string name = game_file_name(platform::fixed_text(record.profiles[i].GameFile));
    if (name.empty()) continue;
    std::string bound = platform::utf16_to_utf8(name);
    for (const ProgramName& program : names)
      if (name_matches(bound, program)) return i;
  }
  return -1;
}

CProgramWatch::CProgramWatch(platform::ForegroundWindowSource* source, ProcessTable& processes)
    : source_(source), processes_(processes) {}

std::string program_to_bind(const platform::ForegroundWindow& window, const std::vector<ProgramName>& names) {
  // From the window's process: the Windows program of a Wine process rather
  // than its loader; a name the kernel may have cut would not match the
  // whole one. Without a process there is only the app id.
  if (window.pid)
    for (const ProgramName& n : names)
      if (!n.may_be_cut && !is_wine_loader(n.name)) return n.name;
  return {};
}

bool is_own_program(std::string_view program) {
  for (std::string_view own : {"option", "monitor", "osd", "morvath-t60r"})
    if (program == own) return true;
  return false;
}

std::optional<int> profile_to_return_to(bool bound_was_in_front, FrontKind now, const ReturnToProfile& setting,
                                        int current_profile) {
  if (!setting.on || !bound_was_in_front || now != FrontKind::unbound) return std::nullopt;
  if (setting.profile < 0 || setting.profile >= kProfileCount || setting.profile == current_profile)
    return std::nullopt;
  return setting.profile;
}

void RecentPrograms::note(const platform::ForegroundWindow& window, const std::vector<ProgramName>& names) {
  RecentProgram entry;
  entry.app_id = app_id_name(window.app_id);
  entry.title = window.title;
  entry.program = program_to_bind(window, names);
  if (entry.program.empty() && entry.app_id.empty()) return;
  if (is_own_program(entry.program)) return;
  for (auto it = list_.begin(); it != list_.end(); ++it)
    if (it->app_id == entry.app_id && it->program == entry.program) {
      list_.erase(it);
      break;
    }
  list_.insert(list_.begin(), std::move(entry));
  if (list_.size() > kKept) list_.resize(kKept);
}

std::optional<int> CProgramWatch::profile_for(const platform::ForegroundWindow& window, const SettingsRecord& record) {
  const std::vector<ProgramName> names = program_names(window, processes_);
  recent_.note(window, names);
  const int p = bound_profile(record, names);
  if (p >= 0) {
    bound_in_front_ = true;
    if (p == record.CurrentProfile) return std::nullopt;
    return p;
  }
  if (is_own_program(program_to_bind(window, names))) return std::nullopt;
  const bool was = bound_in_front_;
  bound_in_front_ = false;
  return profile_to_return_to(was, FrontKind::unbound, return_to_, record.CurrentProfile);
}

void CProgramWatch::report(platform::ForegroundWindow window) { reported_ = std::move(window); }

std::optional<platform::ForegroundWindow> CProgramWatch::window_in_front() {
  if (reported_) return reported_;
  return source_ ? source_->foreground_window() : std::nullopt;
}

std::optional<int> CProgramWatch::tick(const SettingsRecord& record) {
  std::optional<platform::ForegroundWindow> window = window_in_front();
  if (!window) return std::nullopt;
  return profile_for(*window, record);
}

bool switch_to_profile(SettingsRecord& record, int p, ProfileSwitchSteps& steps) {
  if (p < 0 || p >= kProfileCount) return false;
  record.CurrentProfile = p;
  steps.publish_record(record);
  steps.post_select_profile_job(p);
  steps.apply_pointer_settings(record.profiles[p]);
  steps.notify_option();
  steps.notify_osd(p);
  return true;
}

}  // namespace mt
