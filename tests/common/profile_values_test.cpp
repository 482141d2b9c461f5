#include "common/profile_values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "common/settings_files.h"
#include "platform/text.h"

namespace {

using mt::FieldValue;
using mt::NamedValue;
using mt::ProfileRecord;
using mt::ValueProblem;

// A profile whose every field (padding aside) holds a value of its own, so a
// value that lands in the wrong field or is left out shows.
std::unique_ptr<ProfileRecord> distinct_profile() {
  auto p = std::make_unique<ProfileRecord>();
  std::memset(p.get(), 0, sizeof *p);
  set_profile_defaults(*p, 3);
  platform::set_fixed_text(p->GameFile, u"C:\\Games\\Игра.exe");
  p->PollingRate = 3;
  p->CpiLevel_X[4] = 7;
  p->CpiLevel_Y[0] = 9;
  p->dpiIndicator[2] = 200;
  p->Color_X = -123456;
  p->LightEffectType2 = 77;
  for (int b = 0; b < mt::kButtonSlots; ++b) {
    p->MacroKeyInfo[b].slot = static_cast<uint8_t>(b);
    p->MacroKeyInfo[b].function = static_cast<uint8_t>(b + 1);
    p->MacroKeyInfo[b].event_count = static_cast<uint16_t>(b * 3);
    p->MacroKeyInfo[b].repeat_count = b - 4;
    platform::set_fixed_text(p->MacroKeyInfo[b].macro_name, u"m" + platform::to_u16(b));
  }
  return p;
}

std::vector<uint8_t> button_bytes(const ProfileRecord& p, int b) {
  const auto* at = reinterpret_cast<const uint8_t*>(&p.MacroKeyInfo[b]);
  return {at, at + sizeof(mt::ButtonRecord)};
}

TEST(ProfileValues, EveryFieldRoundTripsThroughItsNamedValue) {
  const auto original = distinct_profile();
  const std::vector<NamedValue> values = mt::profile_values(*original);

  auto copy = std::make_unique<ProfileRecord>();
  std::memset(copy.get(), 0, sizeof *copy);
  const mt::ValueCheck check = mt::apply_profile_values(*copy, values);
  ASSERT_TRUE(check) << check.message;
  EXPECT_EQ(0, std::memcmp(original.get(), copy.get(), sizeof *copy));
  EXPECT_EQ(0xFFFF, check.buttons_set);

  // One value per scalar key and one per array, in the files' order.
  std::size_t arrays = 0, elements = 0;
  for (const mt::ProfileField& f : mt::profile_fields())
    if (!f.array.empty()) (f.index == 0 ? ++arrays : ++elements);
  EXPECT_EQ(mt::profile_fields().size() - elements, values.size());
  EXPECT_EQ(values.size(), mt::profile_value_names().size());
  EXPECT_EQ("ProFileName", values.front().name);
  EXPECT_EQ("MacroKeyInfo", values.back().name);
  EXPECT_EQ(5u, arrays);
}

TEST(ProfileValues, GivesEachValueTheTypeOfItsField) {
  const auto p = distinct_profile();
  std::map<std::string, std::string> signature;
  for (const NamedValue& nv : mt::profile_values(*p)) signature[nv.name] = nv.value.signature;
  EXPECT_EQ("s", signature["ProFileName"]);
  EXPECT_EQ("s", signature["GameFile"]);
  EXPECT_EQ("i", signature["PollingRate"]);
  EXPECT_EQ("ai", signature["CpiLevel_X"]);
  EXPECT_EQ("ay", signature["dpiIndicator"]);
  EXPECT_EQ("y", signature["DpiIndicationType"]);
  EXPECT_EQ("aay", signature["MacroKeyInfo"]);
  EXPECT_EQ(0u, signature.count("CpiLevel_X0"));
}

TEST(ProfileValues, TakesElementsUnderTheirOwnKeysAndNamesIgnoringCase) {
  auto p = distinct_profile();
  const auto before = std::make_unique<ProfileRecord>(*p);
  std::vector<uint8_t> button = button_bytes(*p, 3);
  button[1] = mt::kFnMacro;
  const mt::ValueCheck check = mt::apply_profile_values(
      *p, {{"cpilevel_x2", FieldValue::of_integer(12, "u")},
           {"POLLINGRATE", FieldValue::of_integer(0, "y")},
           {"ProFileName", FieldValue::of_text(std::u16string(249, u'n'))},
           {"MacroKeyInfo3", FieldValue::of_integers({button.begin(), button.end()}, "ay")}});
  ASSERT_TRUE(check) << check.message;
  EXPECT_EQ(12, p->CpiLevel_X[2]);
  EXPECT_EQ(before->CpiLevel_X[1], p->CpiLevel_X[1]);
  EXPECT_EQ(0, p->PollingRate);
  EXPECT_EQ(249u, platform::fixed_text(p->ProFileName).size());
  EXPECT_EQ(mt::kFnMacro, p->MacroKeyInfo[3].function);
  EXPECT_EQ(1u << 3, check.buttons_set);
}

struct BadCase {
  const char* what;
  std::vector<NamedValue> values;
  ValueProblem problem;
  const char* message;
};

TEST(ProfileValues, OneBadValueChangesNothing) {
  auto p = distinct_profile();
  std::vector<uint8_t> many_events = button_bytes(*p, 0);
  many_events[48] = 61;  // event count
  std::vector<uint8_t> wrong_slot = button_bytes(*p, 5);
  std::vector<uint8_t> open_name = button_bytes(*p, 0);
  std::memset(open_name.data() + 2, 'a', 40);
  std::vector<std::vector<uint8_t>> fifteen(15, button_bytes(*p, 0));
  const FieldValue good = FieldValue::of_integer(1);

  const BadCase cases[] = {
      {"unknown key", {{"Foo", good}}, ValueProblem::unknown_key, "no such key: Foo"},
      {"array index past the end", {{"CpiLevel_X5", good}}, ValueProblem::unknown_key, "no such key: CpiLevel_X5"},
      {"text for a number", {{"PollingRate", FieldValue::of_text(u"1000")}}, ValueProblem::wrong_type,
       "PollingRate: expects an integer, got s"},
      {"number for a text", {{"ProFileName", good}}, ValueProblem::wrong_type, "ProFileName: expects a string, got i"},
      {"scalar for an array", {{"CpiLevel_X", good}}, ValueProblem::wrong_type, "CpiLevel_X: expects an array"},
      {"other type", {{"CpiStep", FieldValue{}}}, ValueProblem::wrong_type, "CpiStep: expects an integer, got nothing"},
      {"rate code 4", {{"PollingRate", FieldValue::of_integer(4)}}, ValueProblem::out_of_range,
       "PollingRate: 4 out of 0..3"},
      {"negative rate", {{"PollingRate", FieldValue::of_integer(-1)}}, ValueProblem::out_of_range,
       "PollingRate: -1 out of 0..3"},
      {"level 6", {{"CpiStep", FieldValue::of_integer(5)}}, ValueProblem::out_of_range, "CpiStep: 5 out of 0..4"},
      {"one CPI code out", {{"CpiLevel_X", FieldValue::of_integers({1, 2, 3, 4, 13})}}, ValueProblem::out_of_range,
       "CpiLevel_X[4]: 13 out of 1..12"},
      {"short array", {{"CpiLevel_Y", FieldValue::of_integers({1, 2, 3, 4})}}, ValueProblem::out_of_range,
       "CpiLevel_Y: expects 5 values, got 4"},
      {"byte past 255", {{"dpiIndicator2", FieldValue::of_integer(256)}}, ValueProblem::out_of_range,
       "dpiIndicator2: 256 out of 0..255"},
      {"int32 past its range", {{"Color_X", FieldValue::of_integer(2147483648LL, "x")}}, ValueProblem::out_of_range,
       "Color_X: 2147483648 out of"},
      {"colour past 24 bits", {{"LightColor", FieldValue::of_integer(0x1000000)}}, ValueProblem::out_of_range,
       "LightColor: 16777216 out of 0..16777215"},
      {"name too long", {{"ProFileName", FieldValue::of_text(std::u16string(250, u'n'))}}, ValueProblem::out_of_range,
       "ProFileName: longer than 249 characters"},
      {"NUL in a path", {{"GameFile", FieldValue::of_text(std::u16string(u"a\0b", 3))}}, ValueProblem::out_of_range,
       "GameFile: holds a NUL character"},
      {"61 macro events", {{"MacroKeyInfo0", FieldValue::of_integers({many_events.begin(), many_events.end()}, "ay")}},
       ValueProblem::out_of_range, "MacroKeyInfo0: event count 61 out of 0..60"},
      {"record of another slot", {{"MacroKeyInfo4", FieldValue::of_integers({wrong_slot.begin(), wrong_slot.end()}, "ay")}},
       ValueProblem::out_of_range, "MacroKeyInfo4: slot byte 5 is not 4"},
      {"macro name without its end", {{"MacroKeyInfo0", FieldValue::of_integers({open_name.begin(), open_name.end()}, "ay")}},
       ValueProblem::out_of_range, "MacroKeyInfo0: a text without its end"},
      {"record cut short", {{"MacroKeyInfo0", FieldValue::of_integers({0, 1, 2}, "ay")}}, ValueProblem::out_of_range,
       "MacroKeyInfo0: expects 812 bytes, got 3"},
      {"15 records", {{"MacroKeyInfo", FieldValue::of_blobs(fifteen)}}, ValueProblem::out_of_range,
       "MacroKeyInfo: expects 16 records, got 15"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = std::make_unique<ProfileRecord>(*p);
    // A good value ahead of the bad one is not written either.
    std::vector<NamedValue> values{{"Brightness", FieldValue::of_integer(2)}, {"ProFileName", FieldValue::of_text(u"x")}};
    values.insert(values.end(), c.values.begin(), c.values.end());
    const mt::ValueCheck check = mt::apply_profile_values(*p, values);
    EXPECT_EQ(c.problem, check.problem);
    EXPECT_EQ(0u, check.message.find(c.message)) << check.message;
    EXPECT_EQ(std::string::npos, check.message.find('\n'));
    EXPECT_EQ(0, std::memcmp(before.get(), p.get(), sizeof *p));
  }
}

TEST(ProfileValues, RangesFollowTheFieldsMeaning) {
  EXPECT_EQ(3, mt::value_range("PollingRate").max);
  EXPECT_EQ(12, mt::value_range("CpiLevel_Y3").max);
  EXPECT_EQ(255, mt::value_range("DpiIndicationType").max);
  EXPECT_EQ(INT32_MIN, mt::value_range("HDDKeyboard").min);
  EXPECT_GT(mt::value_range("NoSuchKey").min, mt::value_range("NoSuchKey").max);
}

}  // namespace
