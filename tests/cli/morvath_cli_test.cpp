#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/morvath-t60r/command_line.h"
#include "tools/morvath-t60r/value_forms.h"

namespace {

using mt::FieldValue;
using mt::cli::Verb;

std::vector<std::string> words(std::initializer_list<const char*> w) { return {w.begin(), w.end()}; }

TEST(MorvathCommandLine, ReadsEachCommandsForms) {
  struct Case {
    std::vector<std::string> args;
    Verb verb;
    long long profile;
    bool json;
    bool raw;
  };
  const Case cases[] = {
      {words({"status"}), Verb::status, 0, false, false},
      {words({"--json", "status"}), Verb::status, 0, true, false},
      {words({"profile"}), Verb::profile, 0, false, false},
      {words({"profile", "3", "--json"}), Verb::profile, 3, true, false},
      {words({"profile", "7"}), Verb::profile, 7, false, false},  // the range is the service's to refuse (exit 1)
      {words({"get", "-p", "2", "PollingRate"}), Verb::get, 2, false, false},
      {words({"get", "-p5", "--raw"}), Verb::get, 5, false, true},
      {words({"set", "--profile=4", "PollingRate=1000"}), Verb::set, 4, false, false},
      {words({"export", "1", "out.gmp"}), Verb::export_profile, 1, false, false},
      {words({"import", "2", "--", "-odd name.gmp"}), Verb::import_profile, 2, false, false},
      {words({"watch", "--json"}), Verb::watch, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const auto parsed = mt::cli::parse_command_line(c.args);
    EXPECT_EQ("", parsed.usage_error);
    EXPECT_EQ(c.verb, parsed.command.verb);
    EXPECT_EQ(c.profile, parsed.command.profile.value_or(0));
    EXPECT_EQ(c.json, parsed.command.json);
    EXPECT_EQ(c.raw, parsed.command.raw);
  }
  EXPECT_EQ(0, mt::cli::parse_command_line(words({"profile", "0"})).command.profile);  // given, and refused later
  const auto set = mt::cli::parse_command_line(words({"set", "ProFileName=a=b", "LightColor=#FF0000"}));
  ASSERT_EQ(2u, set.command.assignments.size());
  EXPECT_EQ("a=b", set.command.assignments[0].second);
  EXPECT_EQ("-odd name.gmp", mt::cli::parse_command_line(words({"import", "2", "--", "-odd name.gmp"})).command.file);
  EXPECT_EQ("-1", mt::cli::parse_command_line(words({"get", "Color_X", "-1"})).command.keys.back());
}

TEST(MorvathCommandLine, UsageErrorsNameTheProblem) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no command given"},
      {words({"reboot"}), "unknown command: reboot"},
      {words({"status", "now"}), "status: too many arguments"},
      {words({"profile", "two"}), "not a profile number: two"},
      {words({"profile", "1", "2"}), "profile: too many arguments"},
      {words({"get", "-p"}), "-p needs a profile number"},
      {words({"set"}), "set: no KEY=VALUE given"},
      {words({"set", "PollingRate"}), "set: not KEY=VALUE: PollingRate"},
      {words({"set", "=5"}), "set: not KEY=VALUE: =5"},
      {words({"export", "1"}), "export: needs a profile number and a file"},
      {words({"import", "x", "f.gmp"}), "not a profile number: x"},
      {words({"status", "--verbose"}), "unknown option: --verbose"},
      {words({"status", "--raw"}), "--raw goes with get and set"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_EQ(message, mt::cli::parse_command_line(args).usage_error);
  }
  // --help wins over a missing argument, for every command.
  const auto help = mt::cli::parse_command_line(words({"export", "--help"}));
  EXPECT_EQ("", help.usage_error);
  EXPECT_TRUE(help.command.help);
  EXPECT_NE(std::string::npos, mt::cli::help_text(Verb::export_profile).find("export N FILE"));
}

TEST(MorvathValueForms, FriendlyFormsBecomeTheFilesValues) {
  struct Case {
    const char* key;
    const char* text;
    bool raw;
    const char* signature;
    std::vector<long long> numbers;  // one for a scalar
  };
  const Case cases[] = {
      {"PollingRate", "1000", false, "i", {3}},
      {"pollingrate", "125Hz", false, "i", {0}},
      {"PollingRate", "2", true, "i", {2}},
      {"LightColor", "#FF8000", false, "i", {0x0080FF}},  // red in the low byte, as the files keep it
      {"LightColor", "#0000ff", false, "i", {0xFF0000}},
      {"CpiLevel_X", "250, 500,2000,2500,4000", false, "ai", {1, 2, 8, 9, 12}},
      {"CpiLevel_Y3", "1750", false, "i", {7}},
      {"CpiLevel_X", "1,2,3,4,12", true, "ai", {1, 2, 3, 4, 12}},
      {"Brightness", "2", false, "i", {2}},
      {"Color_X", "-5", false, "i", {-5}},
      {"HDDKeyboard", "0x10", false, "i", {16}},
      {"dpiStepFlag", "1,0,1,1,0", false, "ay", {1, 0, 1, 1, 0}},
      {"DpiIndicationType", "3", false, "y", {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.text);
    const auto parsed = mt::cli::parse_value(c.key, c.text, c.raw);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(c.signature, parsed.value.signature);
    if (parsed.value.type == FieldValue::Type::integer)
      EXPECT_EQ(c.numbers, std::vector<long long>{parsed.value.number});
    else
      EXPECT_EQ(c.numbers, parsed.value.numbers);
  }
  const auto name = mt::cli::parse_value("ProFileName", "Мой профиль", false);
  ASSERT_TRUE(name.ok);
  EXPECT_EQ(u"Мой профиль", name.value.text);
}

TEST(MorvathValueForms, RefusesWhatIsNoValueOfTheField) {
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"PollingRate", "300"}, "PollingRate: 300 is no report rate (125, 250, 500, 1000)"},
      {{"PollingRate", "3"}, "PollingRate: 3 is no report rate (125, 250, 500, 1000)"},
      {{"LightColor", "red"}, "LightColor: red is no colour (#RRGGBB)"},
      {{"LightColor", "#12345"}, "LightColor: #12345 is no colour (#RRGGBB)"},
      {{"CpiLevel_X", "500,800,1000,2000,4000"}, "CpiLevel_X: 800 is no CPI level"},
      {{"CpiStep", "two"}, "CpiStep: two is no number"},
      {{"CpiStep", ""}, "CpiStep: no value"},
      {{"Brightness", "1.5"}, "Brightness: 1.5 is no number"},
      {{"Foo", "1"}, "no such key: Foo"},
      {{"CpiLevel_X7", "500"}, "no such key: CpiLevel_X7"},
      {{"MacroKeyInfo2", "0G"}, "MacroKeyInfo2: a button record is written as hexadecimal bytes"},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(input.first);
    const auto parsed = mt::cli::parse_value(input.first, input.second, false);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(0u, parsed.error.find(message)) << parsed.error;
  }
}

TEST(MorvathValueForms, ShowsWhatItReadsBackTheSameWay) {
  const std::pair<const char*, const char*> round_trips[] = {
      {"PollingRate", "500"}, {"LightColor", "#12AB7F"}, {"CpiLevel_X", "250,750,2000,3000,4000"},
      {"CpiLevel_Y0", "3500"}, {"Brightness", "1"}, {"dpiIndicator", "1,2,3,4,5"},
  };
  for (const auto& [key, text] : round_trips) {
    SCOPED_TRACE(key);
    const auto parsed = mt::cli::parse_value(key, text, false);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(text, mt::cli::format_value(mt::cli::key_name(key), parsed.value, false));
  }
  // A stored value no form has a word for is shown as the file holds it.
  EXPECT_EQ("7", mt::cli::format_value("PollingRate", FieldValue::of_integer(7), false));
  EXPECT_EQ("-1", mt::cli::format_value("CpiLevel_X2", FieldValue::of_integer(-1), false));
  EXPECT_EQ("[250,-1]", mt::cli::json_value("CpiLevel_X", FieldValue::of_integers({1, -1}), false));
  EXPECT_EQ("\"#0000FF\"", mt::cli::json_value("LightColor", FieldValue::of_integer(0xFF0000), false));
  EXPECT_EQ("\"a\\\"b\\\\c\\n\\u0001\"", mt::cli::json_string("a\"b\\c\n\x01"));
}

TEST(MorvathValueForms, PicksElementsOutOfArrays) {
  const std::vector<mt::NamedValue> values{{"CpiLevel_X", FieldValue::of_integers({1, 2, 3, 4, 5})},
                                           {"PollingRate", FieldValue::of_integer(1)}};
  FieldValue v;
  ASSERT_TRUE(mt::cli::pick_value(values, "cpilevel_x3", v));
  EXPECT_EQ(4, v.number);
  ASSERT_TRUE(mt::cli::pick_value(values, "PollingRate", v));
  EXPECT_EQ(1, v.number);
  EXPECT_FALSE(mt::cli::pick_value(values, "CpiLevel_X9", v));
  EXPECT_EQ("CpiLevel_X3", mt::cli::key_name("CPILEVEL_X3"));
  EXPECT_EQ("", mt::cli::key_name("Nothing"));
}

// The shell's completion lists the keys by hand: it must list the ones the
// files and the service know, and no others.
TEST(MorvathCompletion, OffersExactlyTheProfileKeys) {
  std::ifstream in(MT_COMPLETION_FILE);
  ASSERT_TRUE(in.good());
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::size_t from = all.find("local keys=\"");
  ASSERT_NE(std::string::npos, from);
  const std::size_t to = all.find('"', from + 12);
  std::istringstream keys(all.substr(from + 12, to - from - 12));
  std::vector<std::string> listed;
  for (std::string k; keys >> k;) listed.push_back(k);
  EXPECT_EQ(mt::profile_value_names(), listed);
}

}  // namespace
