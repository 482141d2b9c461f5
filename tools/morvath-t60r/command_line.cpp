#include "tools/morvath-t60r/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace mt::cli {

namespace {

struct VerbName {
  const char* name;
  Verb verb;
};
constexpr VerbName kVerbs[] = {
    {"status", Verb::status}, {"profile", Verb::profile},       {"get", Verb::get},     {"set", Verb::set},
    {"export", Verb::export_profile}, {"import", Verb::import_profile}, {"watch", Verb::watch},
};

bool parse_number(const std::string& text, std::optional<long long>& out) {
  if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  out = n;
  return true;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
  ParsedCommandLine r;
  Command& c = r.command;
  std::vector<std::string> operands;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (!options_end && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        options_end = true;
      } else if (a == "--json") {
        c.json = true;
      } else if (a == "--raw") {
        c.raw = true;
      } else if (a == "-h" || a == "--help") {
        c.help = true;
      } else if (a == "-p" || a == "--profile" || a.rfind("-p", 0) == 0 || a.rfind("--profile=", 0) == 0) {
        std::string value;
        if (a == "-p" || a == "--profile") {
          if (i + 1 >= args.size()) {
            r.usage_error = a + " needs a profile number";
            return r;
          }
          value = args[++i];
        } else {
          value = a.rfind("--profile=", 0) == 0 ? a.substr(10) : a.substr(2);
        }
        if (!parse_number(value, c.profile)) {
          r.usage_error = "not a profile number: " + value;
          return r;
        }
      } else if (a.size() > 1 && (a[1] >= '0' && a[1] <= '9')) {
        operands.push_back(a);  // a negative number is an operand
      } else {
        r.usage_error = "unknown option: " + a;
        return r;
      }
      continue;
    }
    operands.push_back(a);
  }
  if (operands.empty()) {
    if (!c.help) r.usage_error = "no command given";
    return r;
  }
  for (const VerbName& v : kVerbs)
    if (operands[0] == v.name) c.verb = v.verb;
  if (c.verb == Verb::none) {
    r.usage_error = "unknown command: " + operands[0];
    return r;
  }
  if (c.help) return r;
  const std::vector<std::string> rest(operands.begin() + 1, operands.end());
  auto too_many = [&] { r.usage_error = operands[0] + ": too many arguments"; };
  auto number = [&](const std::string& text) {
    if (parse_number(text, c.profile)) return true;
    r.usage_error = "not a profile number: " + text;
    return false;
  };
  switch (c.verb) {
    case Verb::status:
    case Verb::watch:
      if (!rest.empty()) too_many();
      break;
    case Verb::profile:
      if (rest.size() > 1) too_many();
      else if (rest.size() == 1) number(rest[0]);
      break;
    case Verb::get:
      c.keys = rest;
      break;
    case Verb::set:
      if (rest.empty()) r.usage_error = "set: no KEY=VALUE given";
      for (const std::string& s : rest) {
        const std::size_t eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
          r.usage_error = "set: not KEY=VALUE: " + s;
          break;
        }
        c.assignments.emplace_back(s.substr(0, eq), s.substr(eq + 1));
      }
      break;
    case Verb::export_profile:
    case Verb::import_profile:
      if (rest.size() != 2) {
        r.usage_error = operands[0] + ": needs a profile number and a file";
        break;
      }
      if (number(rest[0])) c.file = rest[1];
      if (c.file.empty() && r.usage_error.empty()) r.usage_error = operands[0] + ": the file name is empty";
      break;
    case Verb::none: break;
  }
  if ((c.verb != Verb::get && c.verb != Verb::set) && c.raw && r.usage_error.empty())
    r.usage_error = "--raw goes with get and set";
  return r;
}

std::string help_text(Verb verb) {
  switch (verb) {
    case Verb::status:
      return "Usage: morvath-t60r status [--json]\n"
             "Shows the mouse, its firmware, the profile in use, its level and report rate,\n"
             "and the five profiles with their names and bound programs.\n";
    case Verb::profile:
      return "Usage: morvath-t60r profile [N] [--json]\n"
             "Without N shows the profile in use; with N (1..5) switches to it: the whole\n"
             "profile is written to the mouse, the settings window follows, the files are saved.\n";
    case Verb::get:
      return "Usage: morvath-t60r get [-p N] [--raw] [--json] [KEY...]\n"
             "Shows fields of profile N (default: the one in use) under the profile files' key\n"
             "names. Without KEY every field but the button records (MacroKeyInfo) is shown.\n"
             "PollingRate is shown in Hz, LightColor as #RRGGBB, CpiLevel_X/_Y in counts per\n"
             "inch; --raw shows the values as the profile files hold them.\n";
    case Verb::set:
      return "Usage: morvath-t60r set [-p N] [--raw] [--json] KEY=VALUE...\n"
             "Changes fields of profile N (default: the one in use). All values are checked\n"
             "first; one bad value changes nothing. Arrays take comma-separated values\n"
             "(CpiLevel_X=500,1000,1500,2000,4000) and single elements their own keys\n"
             "(CpiLevel_X2=1500). PollingRate takes 125, 250, 500 or 1000, LightColor\n"
             "#RRGGBB, CpiLevel values counts per inch; --raw takes the files' own values.\n";
    case Verb::export_profile:
      return "Usage: morvath-t60r export N FILE\n"
             "Writes profile N (1..5) to FILE as a whole profile file (.gmp), replacing it at once.\n";
    case Verb::import_profile:
      return "Usage: morvath-t60r import N FILE\n"
             "Reads a whole profile file into profile N (1..5); a file that is not whole\n"
             "changes nothing. The profile in use is written to the mouse.\n";
    case Verb::watch:
      return "Usage: morvath-t60r watch [--json]\n"
             "Prints one line per changed property and per event the mouse reports, until\n"
             "interrupted.\n";
    case Verb::none: break;
  }
  return "Usage: morvath-t60r [--json] COMMAND [ARGUMENTS]\n"
         "Talks to Monitor, the Morvath T60R's resident program, on the session bus.\n"
         "\n"
         "Commands:\n"
         "  status               the mouse, the profile in use and the five profiles\n"
         "  profile [N]          shows the profile in use, or switches to profile N (1..5)\n"
         "  get [-p N] [KEY...]  reads fields of a profile\n"
         "  set [-p N] KEY=VALUE...  changes fields of a profile\n"
         "  export N FILE        writes profile N to a profile file\n"
         "  import N FILE        reads a profile file into profile N\n"
         "  watch                one line per change or mouse event until interrupted\n"
         "\n"
         "Options: --json (machine-readable output), -h/--help (also after a command).\n"
         "Exit status: 0 success, 1 error (one line on stderr), 2 usage error.\n";
}

}  // namespace mt::cli
