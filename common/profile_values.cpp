#include "common/profile_values.h"

#include <climits>
#include <cstring>
#include <optional>

#include "common/settings_files.h"
#include "platform/text.h"

namespace mt {

namespace {

constexpr int kProfileNameUnits = 249;  // ProFileName[250] less its NUL
constexpr int kGameFileUnits = 499;     // GameFile[500] less its NUL

// The fields whose values the pages, the pointer settings or the mouse give a
// meaning and a range; the others are carried as they are.
struct KnownRange {
  const char* name;
  ValueRange range;
};
constexpr KnownRange kRanges[] = {
    {"DbleClickSpeed", {200, 900}},  {"ScrollWheelSpeed", {1, 11}}, {"ScrollWheelFlag", {0, 1}},
    {"MouseSpeed", {1, 20}},         {"Acceleration", {0, 19}},     {"AccelerationFlag", {0, 1}},
    {"AMCpi_X", {1, 100}},           {"AMCpi_Y", {1, 100}},         {"AMCpiFlag", {0, 1}},
    {"LightColor", {0, 0xFFFFFF}},   {"Brightness", {0, 2}},        {"MediaOption", {0, 3}},
    {"Sensitivity_X", {1, 20}},      {"Sensitivity_Y", {1, 20}},    {"CpiLevel_X", {1, 12}},
    {"CpiLevel_Y", {1, 12}},         {"CpiStep", {0, 4}},           {"PollingRate", {0, 3}},
    {"LightSwitch", {0, 2}},         {"LightType", {0, 1}},         {"ColorOptions", {0, 25}},
    {"dpiStepFlag", {0, 1}},         {"LightEffectSwitch1", {1, 5}},
};

std::string utf8(const std::u16string& s) { return platform::utf16_to_utf8(s); }

bool same_name(const std::string& a, const std::u16string& b) { return platform::equals_ignore_case(a, utf8(b)); }

// The name a field's value goes under: the array's for an element.
std::u16string group_name(const ProfileField& f) { return f.array.empty() ? f.key : f.array; }

std::string signature_of(ProfileFieldKind kind, bool array) {
  switch (kind) {
    case ProfileFieldKind::ProfileName:
    case ProfileFieldKind::GameFile: return "s";
    case ProfileFieldKind::Int32: return array ? "ai" : "i";
    case ProfileFieldKind::Byte: return array ? "ay" : "y";
    case ProfileFieldKind::Button: return array ? "aay" : "ay";
  }
  return "v";
}

ValueRange range_of(const ProfileField& f) {
  const std::string name = utf8(group_name(f));
  for (const KnownRange& r : kRanges)
    if (name == r.name) return r.range;
  if (f.kind == ProfileFieldKind::Byte) return {0, 255};
  return {INT32_MIN, INT32_MAX};
}

// The fields a name stands for: one field for a scalar key or an element's
// own key, the array's elements in order for the array's name.
std::vector<const ProfileField*> fields_named(const std::string& name) {
  std::vector<const ProfileField*> out;
  for (const ProfileField& f : profile_fields()) {
    if (same_name(name, f.key)) return {&f};
    if (!f.array.empty() && same_name(name, f.array)) out.push_back(&f);
  }
  return out;
}

template <std::size_t N>
bool terminated(const char16_t (&text)[N]) {
  for (char16_t c : text)
    if (c == u'\0') return true;
  return false;
}

// A button record as the files carry it, held to the record's rules.
std::optional<std::string> check_button(const std::vector<uint8_t>& bytes, int slot, ButtonRecord& out) {
  if (bytes.size() != sizeof(ButtonRecord))
    return "expects " + std::to_string(sizeof(ButtonRecord)) + " bytes, got " + std::to_string(bytes.size());
  std::memcpy(&out, bytes.data(), sizeof out);
  if (out.slot != slot) return "slot byte " + std::to_string(out.slot) + " is not " + std::to_string(slot);
  if (out.event_count > kMaxMacroEvents)
    return "event count " + std::to_string(out.event_count) + " out of 0.." + std::to_string(kMaxMacroEvents);
  if (!terminated(out.macro_name) || !terminated(out.program_path)) return "a text without its end";
  return std::nullopt;
}

// One pending write, checked.
struct Write {
  const ProfileField* field;
  long long number = 0;
  std::u16string text;
  ButtonRecord button{};
};

std::string out_of_range(const std::string& name, long long v, ValueRange r) {
  return name + ": " + std::to_string(v) + " out of " + std::to_string(r.min) + ".." + std::to_string(r.max);
}

std::string wrong_type(const std::string& name, const char* wanted, const FieldValue& v) {
  return name + ": expects " + wanted + ", got " + (v.signature.empty() ? "nothing" : v.signature);
}

// The checks of one named value; appends its writes. An error message when it is bad.
std::optional<ValueCheck> check_one(const NamedValue& nv, std::vector<Write>& writes, uint16_t& buttons) {
  auto fail = [&](ValueProblem p, std::string message) { return ValueCheck{p, std::move(message), 0}; };
  const std::vector<const ProfileField*> fields = fields_named(nv.name);
  if (fields.empty()) return fail(ValueProblem::unknown_key, "no such key: " + nv.name);
  const ProfileField& first = *fields.front();
  const std::string name = utf8(fields.size() > 1 ? first.array : first.key);
  const FieldValue& v = nv.value;

  switch (first.kind) {
    case ProfileFieldKind::ProfileName:
    case ProfileFieldKind::GameFile: {
      if (v.type != FieldValue::Type::text) return fail(ValueProblem::wrong_type, wrong_type(name, "a string", v));
      const std::size_t limit = first.kind == ProfileFieldKind::ProfileName ? kProfileNameUnits : kGameFileUnits;
      if (v.text.find(u'\0') != std::u16string::npos)
        return fail(ValueProblem::out_of_range, name + ": holds a NUL character");
      if (v.text.size() > limit)
        return fail(ValueProblem::out_of_range, name + ": longer than " + std::to_string(limit) + " characters");
      writes.push_back({&first, 0, v.text, {}});
      return std::nullopt;
    }
    case ProfileFieldKind::Int32:
    case ProfileFieldKind::Byte: {
      const ValueRange r = range_of(first);
      std::vector<long long> numbers;
      if (fields.size() == 1) {
        if (v.type != FieldValue::Type::integer) return fail(ValueProblem::wrong_type, wrong_type(name, "an integer", v));
        numbers.push_back(v.number);
      } else {
        if (v.type != FieldValue::Type::integers)
          return fail(ValueProblem::wrong_type, wrong_type(name, "an array of integers", v));
        if (v.numbers.size() != fields.size())
          return fail(ValueProblem::out_of_range, name + ": expects " + std::to_string(fields.size()) + " values, got " +
                                                      std::to_string(v.numbers.size()));
        numbers = v.numbers;
      }
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < r.min || numbers[i] > r.max)
          return fail(ValueProblem::out_of_range, out_of_range(fields.size() == 1 ? name : name + "[" + std::to_string(i) + "]",
                                                               numbers[i], r));
        writes.push_back({fields[i], numbers[i], {}, {}});
      }
      return std::nullopt;
    }
    case ProfileFieldKind::Button: {
      std::vector<std::vector<uint8_t>> records;
      if (fields.size() == 1) {
        if (v.type == FieldValue::Type::integers) {
          std::vector<uint8_t> bytes;
          for (long long n : v.numbers) {
            if (n < 0 || n > 255) return fail(ValueProblem::wrong_type, wrong_type(name, "bytes", v));
            bytes.push_back(static_cast<uint8_t>(n));
          }
          records.push_back(std::move(bytes));
        } else {
          return fail(ValueProblem::wrong_type, wrong_type(name, "an array of bytes", v));
        }
      } else {
        if (v.type != FieldValue::Type::blobs)
          return fail(ValueProblem::wrong_type, wrong_type(name, "an array of byte arrays", v));
        if (v.blobs.size() != fields.size())
          return fail(ValueProblem::out_of_range, name + ": expects " + std::to_string(fields.size()) + " records, got " +
                                                      std::to_string(v.blobs.size()));
        records = v.blobs;
      }
      for (std::size_t i = 0; i < records.size(); ++i) {
        Write w{fields[i], 0, {}, {}};
        if (auto problem = check_button(records[i], fields[i]->index, w.button))
          return fail(ValueProblem::out_of_range, utf8(fields[i]->key) + ": " + *problem);
        buttons = static_cast<uint16_t>(buttons | (1u << fields[i]->index));
        writes.push_back(std::move(w));
      }
      return std::nullopt;
    }
  }
  return fail(ValueProblem::unknown_key, "no such key: " + nv.name);
}

}  // namespace

FieldValue FieldValue::of_integer(long long n, std::string signature) {
  FieldValue v;
  v.type = Type::integer;
  v.signature = std::move(signature);
  v.number = n;
  return v;
}

FieldValue FieldValue::of_text(std::u16string s) {
  FieldValue v;
  v.type = Type::text;
  v.signature = "s";
  v.text = std::move(s);
  return v;
}

FieldValue FieldValue::of_integers(std::vector<long long> n, std::string signature) {
  FieldValue v;
  v.type = Type::integers;
  v.signature = std::move(signature);
  v.numbers = std::move(n);
  return v;
}

FieldValue FieldValue::of_blobs(std::vector<std::vector<uint8_t>> b) {
  FieldValue v;
  v.type = Type::blobs;
  v.signature = "aay";
  v.blobs = std::move(b);
  return v;
}

ValueRange value_range(const std::string& name) {
  const std::vector<const ProfileField*> fields = fields_named(name);
  if (fields.empty()) return {0, -1};
  return range_of(*fields.front());
}

std::vector<NamedValue> profile_values(const ProfileRecord& profile) {
  std::vector<NamedValue> out;
  const auto* base = reinterpret_cast<const unsigned char*>(&profile);
  for (const ProfileField& f : profile_fields()) {
    const bool element = !f.array.empty();
    if (!element || f.index == 0) {
      NamedValue nv{utf8(group_name(f)), {}};
      nv.value.signature = signature_of(f.kind, element);
      nv.value.type = f.kind == ProfileFieldKind::ProfileName || f.kind == ProfileFieldKind::GameFile
                          ? FieldValue::Type::text
                          : f.kind == ProfileFieldKind::Button ? FieldValue::Type::blobs
                          : element ? FieldValue::Type::integers
                                    : FieldValue::Type::integer;
      out.push_back(std::move(nv));
    }
    FieldValue& v = out.back().value;
    const unsigned char* at = base + f.offset;
    switch (f.kind) {
      case ProfileFieldKind::ProfileName: v.text = std::u16string(platform::fixed_text(profile.ProFileName)); break;
      case ProfileFieldKind::GameFile: v.text = std::u16string(platform::fixed_text(profile.GameFile)); break;
      case ProfileFieldKind::Int32: {
        int32_t n;
        std::memcpy(&n, at, sizeof n);
        if (element) v.numbers.push_back(n); else v.number = n;
        break;
      }
      case ProfileFieldKind::Byte:
        if (element) v.numbers.push_back(*at); else v.number = *at;
        break;
      case ProfileFieldKind::Button: v.blobs.emplace_back(at, at + sizeof(ButtonRecord)); break;
    }
  }
  return out;
}

const std::vector<std::string>& profile_value_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ProfileField& f : profile_fields())
      if (f.array.empty() || f.index == 0) n.push_back(utf8(group_name(f)));
    return n;
  }();
  return names;
}

ValueCheck apply_profile_values(ProfileRecord& profile, const std::vector<NamedValue>& values) {
  std::vector<Write> writes;
  uint16_t buttons = 0;
  for (const NamedValue& nv : values)
    if (std::optional<ValueCheck> bad = check_one(nv, writes, buttons)) return *bad;

  auto* base = reinterpret_cast<unsigned char*>(&profile);
  for (const Write& w : writes) {
    unsigned char* at = base + w.field->offset;
    switch (w.field->kind) {
      case ProfileFieldKind::ProfileName: platform::set_fixed_text(profile.ProFileName, w.text); break;
      case ProfileFieldKind::GameFile: platform::set_fixed_text(profile.GameFile, w.text); break;
      case ProfileFieldKind::Int32: {
        const int32_t n = static_cast<int32_t>(w.number);
        std::memcpy(at, &n, sizeof n);
        break;
      }
      case ProfileFieldKind::Byte: *at = static_cast<uint8_t>(w.number); break;
      case ProfileFieldKind::Button: std::memcpy(at, &w.button, sizeof w.button); break;
    }
  }
  ValueCheck ok;
  ok.buttons_set = buttons;
  return ok;
}

}  // namespace mt
