#include "option/logic/profile_panel_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

namespace mt {
namespace {

TEST(ProfilePanel, SkinKeys) {
  struct Case {
    int key;
    std::optional<PanelControl> control;
  } cases[] = {
      {1, PanelControl{PanelButton::marker, 0}},  {3, PanelControl{PanelButton::marker, 2}},
      {7, PanelControl{PanelButton::select, 0}},  {9, PanelControl{PanelButton::select, 2}},
      {10, PanelControl{PanelButton::import, 0}}, {12, PanelControl{PanelButton::import, 2}},
      {13, PanelControl{PanelButton::export_, 0}}, {15, PanelControl{PanelButton::export_, 2}},
      {16, PanelControl{PanelButton::reset, 0}},  {18, PanelControl{PanelButton::reset, 2}},
      // Rows 4 and 5 sit outside the designed ranges.
      {4, PanelControl{PanelButton::marker, 3}},  {5, PanelControl{PanelButton::marker, 4}},
      {19, PanelControl{PanelButton::select, 3}}, {20, PanelControl{PanelButton::select, 4}},
      {21, PanelControl{PanelButton::import, 3}}, {22, PanelControl{PanelButton::import, 4}},
      {23, PanelControl{PanelButton::export_, 3}}, {24, PanelControl{PanelButton::export_, 4}},
      {25, PanelControl{PanelButton::reset, 3}},  {26, PanelControl{PanelButton::reset, 4}},
      {31, PanelControl{PanelButton::name, 0}},   {35, PanelControl{PanelButton::name, 4}},
      {41, PanelControl{PanelButton::program, 0}}, {45, PanelControl{PanelButton::program, 4}},
      {51, PanelControl{PanelButton::choose, 0}}, {55, PanelControl{PanelButton::choose, 4}},
      {0, {}}, {6, {}}, {27, {}}, {30, {}}, {36, {}}, {40, {}}, {46, {}}, {50, {}}, {56, {}}, {60, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel_control(c.key), c.control) << c.key;
    if (c.control) {
      EXPECT_EQ(panel_skin_key(*c.control), c.key);
    }
  }
  EXPECT_EQ(panel_skin_key({PanelButton::select, 5}), 0);
  EXPECT_EQ(panel_skin_key({PanelButton::select, -1}), 0);
}

TEST(ProfilePanel, State) {
  EXPECT_EQ(panel_state(0), (PanelState{{true, false, false, false, false}, {true, false, false, false, false}}));
  EXPECT_EQ(panel_state(4), (PanelState{{false, false, false, false, true}, {false, false, false, false, true}}));
  // A current profile outside the five has no row: nothing is on, nothing enabled.
  for (int p : {5, -1}) EXPECT_EQ(panel_state(p), PanelState{}) << p;
}

TEST(ProfilePanel, TypedNames) {
  const std::u16string long_name(300, u'n');
  // 248 units, then a character outside the BMP: its pair would be cut.
  const std::u16string pair_at_end = std::u16string(248, u'a') + u"\U0001F3AE" + u"tail";
  const struct {
    std::u16string typed;
    std::u16string stored;
  } cases[] = {
      {u"  Shooter\u00A0", u"Shooter"},
      {u"Race\r\nCar", u"Race  Car"},  // a pasted line break would end the ini line
      {u"", u"Profile 2"},
      {u" \t\u3000 ", u"Profile 2"},
      {long_name, std::u16string(249, u'n')},
      {pair_at_end, std::u16string(248, u'a')},
      {std::u16string(247, u'a') + u"\U0001F3AE" + u"tail", std::u16string(247, u'a') + u"\U0001F3AE"},
      {std::u16string(240, u'a') + u"          b", std::u16string(240, u'a')},  // cut, then trimmed again
  };
  for (const auto& c : cases) {
    const std::u16string got = typed_profile_name(c.typed, u"Profile 2");
    EXPECT_EQ(got, c.stored) << platform::utf16_to_utf8(c.typed);
    EXPECT_LE(got.size(), kProfileNameUnits);
    EXPECT_TRUE(platform::is_well_formed_utf16(got));
  }
}

TEST(ProfilePanel, ProfileCaption) {
  EXPECT_EQ(profile_caption(u"Profile %d", 4), u"Profile 4");
  EXPECT_EQ(profile_caption(u"Профиль %d", 5), u"Профиль 5");
  EXPECT_EQ(profile_caption(u"%d. profilo %d", 5), u"5. profilo %d");  // only the first %d
  EXPECT_EQ(profile_caption(u"Profile", 4), u"Profile");
  EXPECT_EQ(profile_caption(u"", 4), u"Profile 4");
  EXPECT_EQ(profile_caption(u" \n", 3), u"Profile 3");
}

// The name the display, the icon, the bus and the panel show: a name from an
// imported file may be blank.
TEST(ProfilePanel, ShownProfileName) {
  const struct {
    std::u16string stored, text;
    int number;
    std::u16string shown;
  } cases[] = {
      {u"Racing", u"Profilo %d", 2, u"Racing"},
      {u" Racing ", u"Profilo %d", 2, u" Racing "},  // a name is shown as stored
      {u"", u"Profilo %d", 2, u"Profilo 2"},
      {u" \t\u3000\r\n", u"Профиль %d", 5, u"Профиль 5"},
      {u"\u00A0", u"", 3, u"Profile 3"},  // no module: the English fallback
      {u"\U0001F3CE", u"Profile %d", 1, u"\U0001F3CE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown_profile_name(c.stored, c.text, c.number), c.shown) << platform::utf16_to_utf8(c.stored);
}

TEST(ProfilePanel, BoundPrograms) {
  const struct {
    std::u16string game_file;
    std::u16string shown;
  } cases[] = {
      {u"", u""},
      {u"   ", u""},
      {u"/usr/games/supertuxkart", u"supertuxkart"},
      {u"C:\\Games\\Shooter\\Game.exe", u"Game.exe"},
      {u" D:/Steam/common/Race.EXE ", u"Race.EXE"},
      {u"org.mozilla.firefox", u"org.mozilla.firefox"},
      {u"/opt/tool/", u"tool"},
      {u"game.exe", u"game.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(program_display_text(c.game_file), c.shown) << platform::utf16_to_utf8(c.game_file);

  EXPECT_EQ(typed_game_file(u"  /usr/bin/steam \t"), u"/usr/bin/steam");
  EXPECT_EQ(typed_game_file(u"   "), u"");  // clearing the field unbinds
  EXPECT_EQ(typed_game_file(std::u16string(499, u'x')), std::u16string(499, u'x'));
  // Too long for GameFile, or holding a line break: refused, never cut.
  EXPECT_EQ(typed_game_file(std::u16string(500, u'x')), std::nullopt);
  EXPECT_EQ(typed_game_file(u"game\n.exe"), std::nullopt);
}

TEST(ProfilePanel, RecentProgramChoices) {
  const struct {
    RecentProgramChoice choice;
    std::u16string value;
    std::u16string line;
    std::u16string lines;  // the tall list's two lines
  } cases[] = {
      {{u"org.mozilla.firefox", u"firefox-esr", u"Mozilla Firefox"}, u"firefox-esr", u"Mozilla Firefox \u2014 firefox-esr",
       u"Mozilla Firefox\nfirefox-esr \u00B7 org.mozilla.firefox"},
      {{u"org.gnome.Maps", u"", u"Maps"}, u"org.gnome.Maps", u"Maps \u2014 org.gnome.Maps", u"Maps\norg.gnome.Maps"},
      {{u"", u"game.exe", u""}, u"game.exe", u"game.exe", u"game.exe"},
      {{u"", u"quake3", u"Line\none "}, u"quake3", u"Line one \u2014 quake3", u"Line one\nquake3"},
      {{u"foot", u"foot", u"~"}, u"foot", u"~ \u2014 foot", u"~\nfoot"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recent_choice_value(c.choice), c.value);
    EXPECT_EQ(recent_choice_line(c.choice), c.line);
    EXPECT_EQ(recent_choice_lines(c.choice), c.lines);
  }
}

struct RecordingPanel : ProfilePanelSteps {
  std::vector<std::string> log;
  const SettingsRecord* record = nullptr;
  void show_current(int p) override { log.push_back("show " + std::to_string(p)); }
  void refresh_pages() override { log.push_back("refresh " + std::to_string(record->CurrentProfile)); }
  void apply(int flag) override { log.push_back("apply " + std::to_string(flag)); }
};

SettingsRecord factory_record() {
  SettingsRecord r;
  clear(r);
  set_factory_defaults(r);
  return r;
}

TEST(ProfilePanel, SelectRow) {
  for (int from : {0, 2}) {
    SettingsRecord r = factory_record();
    r.CurrentProfile = from;
    r.profiles[2].LightColor = 5;
    const SettingsRecord before = r;
    RecordingPanel panel;
    panel.record = &r;
    ASSERT_TRUE(select_row(r, 2, panel));
    // The row that was current already applies again, and nothing else changes.
    EXPECT_EQ(panel.log, (std::vector<std::string>{"show 2", "refresh 2", "show 2", "apply 0"}));
    EXPECT_EQ(r.CurrentProfile, 2);
    r.CurrentProfile = before.CurrentProfile;
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
  SettingsRecord r = factory_record();
  RecordingPanel panel;
  panel.record = &r;
  EXPECT_FALSE(select_row(r, 5, panel));
  EXPECT_FALSE(select_row(r, -1, panel));
  EXPECT_EQ(r.CurrentProfile, 0);
  EXPECT_TRUE(panel.log.empty());
}

TEST(ProfilePanel, ResetRow) {
  for (int row = 0; row < kPanelRows; ++row) {
    SettingsRecord r = factory_record();
    r.CurrentProfile = row;
    ProfileRecord& p = r.profiles[row];
    platform::set_fixed_text(p.ProFileName, u"Shooter");
    platform::set_fixed_text(p.GameFile, u"/usr/games/shooter");
    p.LightColor = 0x123456;
    p.MacroKeyInfo[3].function = kFnMacro;
    p.ColorChangeMode = 3;  // not a factory value: kept
    const SettingsRecord before = r;
    RecordingPanel panel;
    panel.record = &r;
    ASSERT_TRUE(reset_row(r, row, panel));
    EXPECT_EQ(panel.log, (std::vector<std::string>{"refresh " + std::to_string(row),
                                                   "show " + std::to_string(row), "apply 1"}));
    EXPECT_EQ(platform::fixed_text(p.ProFileName), u"Default" + platform::to_u16(row + 1));
    EXPECT_EQ(platform::fixed_text(p.GameFile), u"");
    EXPECT_EQ(p.LightColor, 255);
    EXPECT_EQ(p.MacroKeyInfo[3].function, 7);
    EXPECT_EQ(p.ColorChangeMode, 3);
    const int indicator[] = {1, 3, 2, 5, 4};
    EXPECT_EQ(p.ProfileSwitchIndictor, indicator[row]);
    // The whole profile is marked changed, and only that profile.
    for (int q = 0; q < kProfileCount; ++q) {
      for (int b = 0; b < kButtonSlots; ++b) EXPECT_EQ(r.button_changed[q][b], q == row ? 1 : 0);
      for (int g = 0; g < 5; ++g) EXPECT_EQ(r.section_changed[g][q], q == row ? 1 : 0);
      if (q != row) {
        EXPECT_EQ(std::memcmp(&r.profiles[q], &before.profiles[q], sizeof(ProfileRecord)), 0);
      }
    }
    EXPECT_EQ(r.global_changed, 1);
    EXPECT_EQ(r.CurrentProfile, row);
  }
}

TEST(ProfilePanel, ResetOnlyInTheCurrentRow) {
  SettingsRecord r = factory_record();
  r.CurrentProfile = 1;
  r.profiles[0].LightColor = 9;
  const SettingsRecord before = r;
  RecordingPanel panel;
  panel.record = &r;
  EXPECT_FALSE(reset_row(r, 0, panel));
  EXPECT_FALSE(reset_row(r, 4, panel));
  r.CurrentProfile = 5;
  EXPECT_FALSE(reset_row(r, 5, panel));
  r.CurrentProfile = 1;
  EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  EXPECT_TRUE(panel.log.empty());
}

}  // namespace
}  // namespace mt
