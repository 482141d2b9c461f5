// The command line of morvath-t60r as data: which command, its arguments
// and options. No bus here, so every form is table-tested.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mt::cli {

enum class Verb { none, status, profile, get, set, export_profile, import_profile, watch };

struct Command {
  Verb verb = Verb::none;
  bool json = false;
  bool raw = false;   // get/set: the files' own values
  bool help = false;
  std::optional<long long> profile;  // the N given (profile, get/set -p, export, import); none: the current one
  std::vector<std::string> keys;                                  // get
  std::vector<std::pair<std::string, std::string>> assignments;   // set
  std::string file;                                               // export, import
};

struct ParsedCommandLine {
  Command command;
  std::string usage_error;  // one line; the program ends with 2
};

ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// --help of a command (Verb::none: the program's).
std::string help_text(Verb verb);

}  // namespace mt::cli
