// Any list of named values, as a caller on the session bus may send it, put
// through the checker: a refused list leaves the profile byte for byte as it
// was; an accepted one leaves a profile inside the record's rules (texts
// ended, at most 60 events per button, ranges held) whose values read back
// as they were set.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/profile_values.h"
#include "common/settings_files.h"
#include "platform/text.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool empty() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  long long number() {
    long long n = 0;
    for (int i = 0; i < 8; ++i) n = (n << 8) | byte();
    // Mostly small numbers, so the ranges' edges are reached.
    return (byte() & 1) ? n : static_cast<int8_t>(n & 0xFF) * ((n >> 8) & 0x3FF);
  }
  std::vector<uint8_t> bytes(size_t max) {
    size_t n = byte();
    if (n & 0x80) n = 812;  // a whole button record now and then
    n = std::min({n, max, size - std::min(at, size)});
    std::vector<uint8_t> out(data + at, data + at + n);
    at += n;
    return out;
  }
};

// The names a caller may use: the values' names, every file key, and noise.
const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> n = mt::profile_value_names();
    for (const mt::ProfileField& f : mt::profile_fields()) n.push_back(platform::utf16_to_utf8(f.key));
    n.push_back("Foo");
    n.push_back("");
    n.push_back("cpilevel_x9");
    return n;
  }();
  return all;
}

mt::FieldValue value_from(Input& in) {
  switch (in.byte() % 6) {
    case 0: return mt::FieldValue::of_integer(in.number(), "i");
    case 1: {
      std::vector<uint8_t> raw = in.bytes(600);
      std::u16string text;
      for (size_t i = 0; i + 1 < raw.size(); i += 2) text.push_back(static_cast<char16_t>(raw[i] | raw[i + 1] << 8));
      return mt::FieldValue::of_text(text);
    }
    case 2: {
      std::vector<long long> n(in.byte() % 8);
      for (long long& x : n) x = in.number();
      return mt::FieldValue::of_integers(n, "ai");
    }
    case 3: {
      std::vector<uint8_t> raw = in.bytes(900);
      return mt::FieldValue::of_integers({raw.begin(), raw.end()}, "ay");
    }
    case 4: {
      std::vector<std::vector<uint8_t>> blobs(in.byte() % 18);
      for (auto& b : blobs) b = in.bytes(900);
      return mt::FieldValue::of_blobs(blobs);
    }
    default: return {};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto profile = std::make_unique<mt::ProfileRecord>();
  static auto before = std::make_unique<mt::ProfileRecord>();
  std::memset(profile.get(), 0, sizeof *profile);
  mt::set_profile_defaults(*profile, 0);
  *before = *profile;

  Input in{data, size};
  std::vector<mt::NamedValue> values;
  while (!in.empty() && values.size() < 24) {
    const std::string& name = names()[in.byte() % names().size()];
    values.push_back({name, value_from(in)});
  }

  const mt::ValueCheck result = mt::apply_profile_values(*profile, values);
  if (!result) {
    check(std::memcmp(profile.get(), before.get(), sizeof *profile) == 0);
    check(!result.message.empty() && result.message.find('\n') == std::string::npos);
    return 0;
  }
  check(platform::fixed_text(profile->ProFileName).size() < 250);
  check(platform::fixed_text(profile->GameFile).size() < 500);
  check(profile->PollingRate >= 0 && profile->PollingRate <= 3);
  check(profile->CpiStep >= 0 && profile->CpiStep <= 4);
  for (int i = 0; i < mt::kLevelCount; ++i) check(profile->CpiLevel_X[i] >= 1 && profile->CpiLevel_X[i] <= 12);
  for (const mt::ButtonRecord& b : profile->MacroKeyInfo) check(b.event_count <= mt::kMaxMacroEvents);

  // What was set reads back and sets again to the very same bytes.
  auto again = std::make_unique<mt::ProfileRecord>();
  std::memset(again.get(), 0, sizeof *again);
  check(static_cast<bool>(mt::apply_profile_values(*again, mt::profile_values(*profile))));
  check(std::memcmp(again.get(), profile.get(), sizeof *again) == 0);
  return 0;
}
