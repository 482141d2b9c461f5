// A profile's fields as named values, the form in which the session bus
// hands them out (GetProfile) and takes them in (SetProfileValues).
//
// The names are the keys of the profile files; the five-element arrays and
// the sixteen button records are one value each under the array's name
// ("CpiLevel_X" = [4, 6, 8, 10, 12]), and each element can also be set under
// its own file key ("CpiLevel_X2"). The key table of common/settings_files.h
// decides which names exist and what kind each is, so the files, the bus and
// this checker never disagree.
//
// Setting is all or nothing: every value is checked (name, type, range)
// before the first one is written, so one bad value changes nothing.
//
//   std::vector<NamedValue> values = ...;                 // from the bus message
//   ProfileRecord edited = current;                       // a copy
//   ValueCheck check = apply_profile_values(edited, values);
//   if (!check) reply_error(check.message);               // `edited` is untouched
//   else replace(current, edited);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/settings_record.h"

namespace mt {

// A value as it arrived, reduced to what a profile field can hold.
struct FieldValue {
  enum class Type {
    integer,   // any integer type of the bus (y, n, q, i, u, x, t)
    text,      // s
    integers,  // an array of integers (ai, au, ay ...)
    blobs,     // an array of byte arrays (aay)
    other,     // anything else: always the wrong type
  };
  Type type = Type::other;
  std::string signature;  // the bus type as it arrived ("i", "as", "a{sv}"), named in messages
  long long number = 0;
  std::u16string text;
  std::vector<long long> numbers;
  std::vector<std::vector<uint8_t>> blobs;

  static FieldValue of_integer(long long n, std::string signature = "i");
  static FieldValue of_text(std::u16string s);
  static FieldValue of_integers(std::vector<long long> n, std::string signature = "ai");
  static FieldValue of_blobs(std::vector<std::vector<uint8_t>> b);
};

struct NamedValue {
  std::string name;  // UTF-8, compared ignoring ASCII case
  FieldValue value;
};

// Every field of the profile: strings as "s", int32 fields as "i", byte
// fields as "y", the arrays as "ai" / "ay", the button records as "aay" (16
// records of 812 bytes, as the files store them), in the files' order.
std::vector<NamedValue> profile_values(const ProfileRecord& profile);

// The names profile_values() hands out, in order.
const std::vector<std::string>& profile_value_names();

enum class ValueProblem { none, unknown_key, wrong_type, out_of_range };

struct ValueCheck {
  ValueProblem problem = ValueProblem::none;
  std::string message;        // one line naming the key: "no such key: Foo", "PollingRate: 7 out of 0..3"
  uint16_t buttons_set = 0;   // bit b: button record b was given
  explicit operator bool() const { return problem == ValueProblem::none; }
};

// Checks every value; when all are good, writes them into `profile` in the
// order given. On the first bad one, returns it and leaves `profile` as it was.
ValueCheck apply_profile_values(ProfileRecord& profile, const std::vector<NamedValue>& values);

// The range a field takes ("PollingRate" 0..3, "CpiLevel_X2" 1..12); the
// whole int32 or byte range for fields whose meaning the mouse decides.
struct ValueRange {
  long long min;
  long long max;
};
ValueRange value_range(const std::string& name);

}  // namespace mt
