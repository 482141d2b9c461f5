// The language the suite speaks: a choice remembered in config.ini, else the
// locale. config.ini files are built by the fixture, as another program (or
// an older version) would have left them.
#include "common/language_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/settings_files.h"
#include "platform/ini_file.h"
#include "tests/common/file_fixture.h"

namespace mt {
namespace {

TEST(LanguageChoice, RememberedChoiceWinsOnlyWhenWholeAndInRange) {
  struct Case {
    std::vector<std::string> lines;  // config.ini; none: no file at all
    int system;
    int expected;
  };
  const Case cases[] = {
      {{}, 2, 2},                                                          // a new user: the locale
      {{"[Setting]", "LanguageID=1"}, 0, 0},                               // stored by an Apply, never chosen
      {{"[Setting]", "LanguageID=1", "LanguageChosen=1"}, 2, 1},           // chosen: wins over Russian
      {{"[Setting]", "LanguageID=4", "LanguageChosen=1"}, 0, 4},           // Spanish
      {{"[Setting]", "LanguageID=0", "LanguageChosen=1"}, 2, 0},           // English chosen on a Russian desktop
      {{"[Setting]", "LanguageID=3", "LanguageChosen=0"}, 2, 2},           // choice taken back
      {{"[Setting]", "LanguageChosen=1"}, 2, 2},                           // no language with it
      {{"[Setting]", "LanguageID=7", "LanguageChosen=1"}, 2, 2},           // a language the suite lacks
      {{"[Setting]", "LanguageID=-1", "LanguageChosen=1"}, 0, 0},
      {{"[Setting]", "LanguageID=abc", "LanguageChosen=1"}, 2, 0},         // read as every integer key is: 0
      {{"[Other]", "LanguageID=3", "LanguageChosen=1"}, 0, 0},             // wrong section
  };
  for (const Case& c : cases) {
    fixture::TempFolder folder;
    if (!c.lines.empty()) fixture::write_file(config_ini_path(folder.path()), fixture::windows_ini(c.lines));
    std::string what = c.lines.empty() ? "(no file)" : "";
    for (const std::string& l : c.lines) what += l + " ";
    EXPECT_EQ(language_in_use(read_language_choice(folder.path()), c.system), c.expected) << what;
  }
}

TEST(LanguageChoice, StoringAChoiceKeepsEveryOtherLineAndIsReadBack) {
  fixture::TempFolder folder;
  const std::string ini = config_ini_path(folder.path());
  fixture::write_file(ini, fixture::windows_ini({"[Setting]", "CurrentProfile=2", "LanguageID=0", "Device=1",
                                                 "[OSDSetting]", "config=00"}));
  ASSERT_TRUE(store_language_choice(folder.path(), 3));
  const LanguageChoice c = read_language_choice(folder.path());
  EXPECT_TRUE(c.chosen);
  EXPECT_EQ(c.language_id, 3);
  EXPECT_EQ(platform::ini_get_int(ini, u"Setting", u"CurrentProfile", -1), 2);
  EXPECT_EQ(platform::ini_get_int(ini, u"Setting", u"Device", -1), 1);
  EXPECT_EQ(platform::ini_get_string(ini, u"OSDSetting", u"config", u""), u"00");

  // A file that exists but cannot be read is left alone, and that is said.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(ini.c_str(), 0200), 0);
    EXPECT_FALSE(store_language_choice(folder.path(), 1));
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    EXPECT_EQ(read_language_choice(folder.path()).language_id, 3);
  }
}

}  // namespace
}  // namespace mt
