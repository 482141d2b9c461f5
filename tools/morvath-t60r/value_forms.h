// The forms in which morvath-t60r reads and shows profile values: the
// profile files' own values (--raw), or the forms a user thinks in where
// they differ: the report rate in Hz ("PollingRate=1000"), the light colour
// as "#RRGGBB" and the sensitivity levels in counts per inch
// ("CpiLevel_X=400,800,1600,3200,4000" is refused: 400 is no level the mouse
// has; "CpiLevel_X=500,1000,1500,2000,4000" is taken).
//
// Which names exist and what type each value has comes from the profile
// files' key table (common/profile_values.h), the same one Monitor checks.
#pragma once

#include <string>

#include "common/profile_values.h"
#include "platform/text.h"

namespace mt::cli {

// The spelling of the key table for a name given in any case ("pollingrate"
// -> "PollingRate", "cpilevel_x2" -> "CpiLevel_X2"); "" when there is none.
std::string key_name(const std::string& name);

// The value of `name` in `values` (as GetProfile gives them); an element
// key gives its element. False when the name is none of them.
bool pick_value(const std::vector<NamedValue>& values, const std::string& name, FieldValue& out);

struct ParsedValue {
  bool ok = false;
  std::string error;  // one line: "PollingRate: 300 Hz is no report rate (125, 250, 500, 1000)"
  FieldValue value;   // typed as the bus wants it
};
// A value typed by the user, for the key `name` (as key_name() spells it).
ParsedValue parse_value(const std::string& name, const std::string& text, bool raw);

// A value as a line of text shows it ("#FF8000", "500,1000,1500,2000,4000").
std::string format_value(const std::string& name, const FieldValue& value, bool raw);
// The same value as JSON (numbers, strings, arrays).
std::string json_value(const std::string& name, const FieldValue& value, bool raw);
// A JSON string literal.
using platform::json_string;

}  // namespace mt::cli
