// Option's main window in this process, offscreen: its start, the messages
// from Monitor, Apply, restore, the language, import and export, the
// profile and home panels and the keys, with real files, a real shared
// block and real windows on the bus (in a private runtime folder). The
// user's answers come from a scripted dialog runner and file chooser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/macro_library.h"
#include "common/macro_sync.h"
#include "common/product.h"
#include "common/settings_files.h"
#include "common/shared_record.h"
#include "monitor_test_support.h"
#include "option/game_profile_dlg.h"
#include "option/home_dlg.h"
#include "option/lighting_page.h"
#include "option/logic/light_rules.h"
#include "option/logic/button_rules.h"
#include "option/message_dialogs.h"
#include "option/option_dlg.h"
#include "option/option_log.h"
#include "option/painted_text.h"
#include "option/program_chooser.h"
#include "option/skin/bitmap_btn.h"
#include "option/skin/ex_menu.h"
#include "option/skin/spin_wnd.h"
#include "option/skin/skin_look.h"
#include "platform/ini_file.h"
#include "platform/named_objects.h"
#include "platform/qt/qt_text.h"
#include "platform/text.h"
#include "platform/window_bus.h"
#include "platform/window_front.h"
#include "platform/window_messages.h"
#include "skin_fixture.h"

namespace mt {
namespace {

using monitor_test::Peer;
using monitor_test::PrivateRuntime;
using monitor_test::TempFolder;

// ---- a program folder of the tests' own -----------------------------------

// Skin files as the windows read them, with flat pictures (saved as BMP
// under the names the windows ask for: the folder tells formats by content).
void write_skin(const skin_test::TempFolder& dir) {
  auto picture = [&](const std::string& name, int w, int h, QColor c) {
    dir.save("Skins/" + name, skin_test::flat_picture(w, h, c), "BMP");
  };
  auto mask = [&](const std::string& name, int w, int h) {
    QImage m(w, h, QImage::Format_RGB32);
    m.fill(Qt::black);
    m.setPixel(0, 0, qRgb(255, 255, 255));  // one cut-off corner pixel
    dir.save("Skins/" + name, m, "BMP");
  };
  const char* states[] = {"normal", "over", "down", "disable"};
  const QColor colours[] = {QColor(30, 30, 30), QColor(0, 0, 200), QColor(0, 200, 0), QColor(90, 90, 90)};
  for (int i = 0; i < 4; ++i) {
    picture(std::string("main_") + states[i] + ".jpg", 1100, 620, colours[i]);
    picture(std::string("profile_") + states[i] + ".jpg", 720, 470, colours[i]);
    picture(std::string("home_") + states[i] + ".jpg", 720, 470, colours[i]);
  }
  picture("button_normal.JPG", 720, 470, QColor(40, 10, 10));
  picture("Basic_Settings_normal.jpg", 720, 470, QColor(10, 40, 10));
  picture("Color_settings_normal.jpg", 720, 470, QColor(10, 10, 40));
  mask("main_mask.bmp", 1100, 620);
  mask("middle_mask.bmp", 720, 470);
  mask("rgnbutton_mask.bmp", 326, 54);
  mask("profile_mask.bmp", 202, 60);
  picture("restore_normal.jpg", 444, 260, colours[0]);
  mask("restore_mask.bmp", 444, 260);
  dir.save("Skins/Icons/program.png", skin_test::flat_picture(64, 64, QColor(200, 30, 30)), "PNG");
  dir.write("Skins/skin_main.ini",
            "[BUTTONINFO]\n"
            "1=tab,22,302,326,54,,FALSE\n2=tab,22,362,326,54,,FALSE\n3=tab,22,422,326,54,,FALSE\n"
            "4=tab,22,482,326,54,,FALSE\n5=tab,22,542,326,54,,FALSE\n6=close,1054,16,34,32,,FALSE\n"
            "7=cancel,958,554,124,44,,FALSE\n8=minimise,1014,16,34,32,,FALSE\n9=apply,704,554,140,44,,FALSE\n"
            "10=apply,704,554,140,44,,FALSE\n11=ok,850,554,102,44,,FALSE\n12=restore,380,554,230,44,,FALSE\n"
            "13=language,916,16,88,32,,FALSE\n20=pages,370,66,720,470,,FALSE\n21=profiles,370,66,720,470,,FALSE\n"
            "22=home,370,66,720,470,,FALSE\n23=firmware,308,252,40,30,,FALSE\n24=light,160,213,50,14,,FALSE\n");
  dir.write("Skins/skin_profile.ini",
            "[SCREEN]\nMask=middle_mask.bmp\nNormal=profile_normal.jpg\nOver=profile_over.jpg\n"
            "Down=profile_down.jpg\nDisable=profile_disable.jpg\n[BUTTONPOS]\n"
            "1=m,30,96,202,60,,FALSE\n2=m,30,228,202,60,,FALSE\n3=m,30,360,202,60,,FALSE\n"
            "7=s,246,100,108,44,,FALSE\n8=s,246,232,108,44,,FALSE\n9=s,246,364,108,44,,FALSE\n"
            "10=i,360,100,100,44,,FALSE\n11=i,360,232,100,44,,FALSE\n12=i,360,364,100,44,,FALSE\n"
            "13=e,462,100,102,44,,FALSE\n14=e,462,232,102,44,,FALSE\n15=e,462,364,102,44,,FALSE\n"
            "16=r,566,100,126,44,,FALSE\n17=r,566,232,126,44,,FALSE\n18=r,566,364,126,44,,FALSE\n");
  dir.write("Skins/Skin_Update.ini",
            "[SCREEN]\nMask=middle_mask.bmp\nNormal=home_normal.jpg\nOver=home_over.jpg\nDown=home_down.jpg\n"
            "Disable=home_disable.jpg\n[BUTTONPOS]\n1=guide,436,30,176,176,,FALSE\n"
            "2=desktop_status,350,262,354,188,,FALSE\n");
  dir.write("Skins/skin_Restore.ini",
            "[BUTTONINFO]\n1=ok,30,210,90,30,,FALSE\n2=cancel,130,210,90,30,,FALSE\n3=close,404,10,30,30,,FALSE\n"
            "4=again,230,210,90,30,,FALSE\n");
}

// Two modules whose language labels differ, so a test sees which module a
// label was read from.
void write_languages(const skin_test::TempFolder& dir) {
  dir.write("Lang/Lang_EN.lang",
            "101=en:EN\n121=en:SC\n102=en:RU\n106=Performance\n107=Buttons\n108=Lighting\n109=Profiles\n"
            "110=Home\n111=Firmware\n112=Apply\n113=OK\n114=Cancel\n115=Restore\n116=Minimise\n"
            "218=Select\n219=Import\n220=Export\n221=Reset\n222=Profile\n223=Use\n224=Manage\n"
            "225=Profile 1\n226=Profile 2\n227=Profile 3\n250=Warning\n117=Not whole\n118=Not written\n"
            "320=Missing: %1\n321=No opener for %1\n322=Opener failed (%2) for %1\n327=Guide\n328=Opens the guide\n"
            "350=Here\n351=Front\n354=Tray\n356=none\n"
            "310=Exported to %1\n311=Imported from %1\n1301=Profile %d\n292=Not readable\n330=No program\n332=Back to profile\n"
            "801=Restore Defaults\n802=Restore?\n803=OK\n804=Cancel\n805=Restore\n"
            "300=No mouse: kept\n301=No Monitor: kept\n302=No mouse\n303=No Monitor\n");
  dir.write("Lang/Lang_Ru.lang",
            "101=ru:EN\n121=ru:SC\n102=ru:RU\n106=Основные\n107=Кнопки\n108=Подсветка\n109=Профили\n"
            "110=Главная\n111=Прошивка\n112=Применить\n113=OK\n114=Отмена\n218=Выбрать\n222=Профиль\n"
            "225=Профиль 1\n302=Нет мыши\n");
}

class ProgramFolder {
 public:
  ProgramFolder() {
    write_skin(dir);
    write_languages(dir);
  }
  skin_test::TempFolder dir;
};

ProgramFolder& program() {
  static ProgramFolder* p = new ProgramFolder;  // kept for the whole test program
  return *p;
}

// Which window was made active, with which token.
class RecordingActivation final : public platform::WindowActivation {
 public:
  bool activate(std::uint64_t window, std::string_view token) override {
    calls.emplace_back(window, std::string(token));
    return true;
  }
  std::vector<std::pair<std::uint64_t, std::string>> calls;
};

// Records what would be opened and answers with the scripted report.
class ScriptedOpener final : public GuideOpener {
 public:
  void open(const std::string& path, Done done) override {
    opened.push_back(path);
    done(status, code);
  }
  std::vector<std::string> opened;
  platform::OpenerStatus status = platform::OpenerStatus::opened;
  int code = 0;
};

// A settings record that tells its source: profile 1 current, every
// profile named, rate and colour of its own.
std::unique_ptr<SettingsRecord> sample_record(const char16_t* tag) {
  auto r = std::make_unique<SettingsRecord>();
  clear(*r);
  set_factory_defaults(*r);
  r->CurrentProfile = 1;
  for (int p = 0; p < kProfileCount; ++p) {
    platform::set_fixed_text(r->profiles[p].ProFileName, std::u16string(tag) + platform::to_u16(p));
    r->profiles[p].PollingRate = p % 4;
    // A free colour: the lighting rules' refresh keeps it exactly.
    r->profiles[p].LightType = 0;
    r->profiles[p].LightColor = 0x100 * (p + 1);
  }
  return r;
}

int flags_set(const SettingsRecord& r) {
  int n = 0;
  for (const auto& profile : r.button_changed)
    for (int f : profile) n += f != 0;
  for (const auto& section : r.section_changed)
    for (int f : section) n += f != 0;
  return n + (r.global_changed != 0);
}

bool same_record(const SettingsRecord& a, const SettingsRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_profile(const ProfileRecord& a, const ProfileRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class OptionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    set_option_log_sink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    dlg.reset();
    set_option_log_sink({});
  }

  COptionDlg::Setup setup(int language = kLanguageEnglish) {
    COptionDlg::Setup s;
    s.program_folder = program().dir.path();
    s.settings_folder = settings_path;
    s.registry_file = settings_path + "registry.ini";
    s.home_folder = home_path;
    s.system_language = language;
    s.dialogs = &dialogs;
    s.files = &files;
    s.activation = activation;
    s.can_minimise = true;
    return s;
  }

  COptionDlg& start(int language = kLanguageEnglish, int64_t apply_wait_ms = ApplyWait::kTimeoutMs) {
    COptionDlg::Setup s = setup(language);
    s.apply_wait_ms = apply_wait_ms;
    dlg = std::make_unique<COptionDlg>(s);
    EXPECT_TRUE(dlg->create());
    dlg->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg->state_pictures_loaded(); }, 10000));
    return *dlg;
  }

  // Monitor's side: the block with a record in it.
  void open_block(const SettingsRecord& record) {
    ASSERT_EQ(block.create(), SharedRecordBlock::Status::created);
    ASSERT_TRUE(block.publish(record));
  }
  std::unique_ptr<SettingsRecord> block_record() {
    auto r = std::make_unique<SettingsRecord>();
    EXPECT_TRUE(block.fetch(*r));
    return r;
  }

  void save_files(const SettingsRecord& record) {
    ASSERT_EQ(save_settings(record, settings_path, nullptr), 1);
  }
  std::unique_ptr<SettingsRecord> files_record() {
    auto r = std::make_unique<SettingsRecord>();
    clear(*r);
    load_settings(*r, settings_path, nullptr);
    return r;
  }

  // Posts a message to the window as Monitor does and waits until it has
  // been handled.
  void deliver(uint32_t msg, uintptr_t wparam = 0) {
    const uint64_t before = dlg->messages_handled();
    ASSERT_TRUE(platform::post_message(OPTION_WINDOW_TITLE, msg, wparam, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->messages_handled() > before; }, 10000)) << "message " << msg;
  }
  // A press posted over the bus, once it has been carried out.
  void press_over_bus(int command) {
    deliver(platform::WM_COMMAND, static_cast<uintptr_t>(command));
    QCoreApplication::processEvents();
  }

  CGameProfileDlg& panel() {
    dlg->show_page(PageId::profiles);
    return *static_cast<CGameProfileDlg*>(dlg->page_widget(PageId::profiles));
  }
  bool logged(const std::string& prefix) const {
    for (const std::string& l : log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  PrivateRuntime runtime;
  TempFolder settings;
  std::string settings_path = settings.path();
  std::string home_path = settings.path() + "home/";  // the user's home, for the file dialogs
  SharedRecordBlock block;
  ScriptedDialogRunner dialogs;
  ScriptedFileChooser files;
  platform::WindowActivation* activation = nullptr;
  std::unique_ptr<COptionDlg> dlg;
  std::vector<std::string> log;
};

// ---- the start -------------------------------------------------------------

TEST_F(OptionWindow, StartsFromTheBlockTheFilesOrNothing) {
  enum class Has { block, files, nothing };
  struct Case {
    const char* name;
    Has has;
    RecordSource source;
  };
  const Case cases[] = {{"block", Has::block, RecordSource::block},
                        {"files", Has::files, RecordSource::files},
                        {"nothing", Has::nothing, RecordSource::factory_defaults}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    settings_path = folder.path();
    auto from_block = sample_record(u"block");
    auto from_files = sample_record(u"files");
    from_block->button_changed[2][3] = 1;  // flags the block carries are cleared
    mark_all_changed(*from_files);
    if (c.has == Has::block) {
      open_block(*from_block);
      save_files(*from_files);
    }
    if (c.has == Has::files) save_files(*from_files);

    COptionDlg& d = start(kLanguageRussian);
    EXPECT_EQ(d.record_source(), c.source);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Morvath T60R Option"));
    EXPECT_TRUE(d.on_bus());
    EXPECT_TRUE(platform::window_exists(OPTION_WINDOW_TITLE));
    EXPECT_FALSE(d.windowIcon().isNull());
    EXPECT_EQ(d.size(), QSize(1100, 620));
    const SettingsRecord& w = d.working();
    if (c.has == Has::nothing) {
      auto defaults = std::make_unique<SettingsRecord>();
      clear(*defaults);
      set_factory_defaults(*defaults);
      for (int p = 0; p < kProfileCount; ++p) EXPECT_TRUE(same_profile(w.profiles[p], defaults->profiles[p]));
      EXPECT_EQ(w.CurrentProfile, 0);
    } else {
      const SettingsRecord& source = c.has == Has::block ? *from_block : *from_files;
      EXPECT_EQ(platform::fixed_text(w.profiles[4].ProFileName), platform::fixed_text(source.profiles[4].ProFileName));
      EXPECT_EQ(w.CurrentProfile, 1);
    }
    EXPECT_EQ(flags_set(d.applied()), 0);
    // The session's language, whatever the record held.
    EXPECT_EQ(w.LanguageID, kLanguageRussian);
    EXPECT_EQ(d.language_label(), QStringLiteral("ru:RU"));
    EXPECT_EQ(d.button(kMainTabButtons)->text(), QStringLiteral("Кнопки"));
    // Firmware "Setting"/"FWVersion" missing: 100.
    EXPECT_EQ(d.firmware_text(), QStringLiteral("1.00"));
    EXPECT_EQ(d.firmware_label(), QStringLiteral("Прошивка"));
    // The button page first, its tab selected; no other page made yet.
    EXPECT_EQ(d.current_page(), PageId::buttons);
    EXPECT_TRUE(d.button(kMainTabButtons)->selected());
    EXPECT_FALSE(d.button(kMainTabPerformance)->selected());
    for (PageId other : {PageId::performance, PageId::lighting, PageId::profiles, PageId::home})
      EXPECT_EQ(d.page(other), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
    // Every button has the cuts of all four state pictures (the over and
    // disabled ones come right after the first frame).
    const SkinCuts& apply = d.button(kMainApply)->pictures();
    EXPECT_EQ(apply.normal.pixel(5, 5), QColor(30, 30, 30).rgb());
    EXPECT_EQ(apply.over.pixel(5, 5), QColor(0, 0, 200).rgb());
    EXPECT_EQ(apply.down.pixel(5, 5), QColor(0, 200, 0).rgb());
    EXPECT_EQ(apply.disable.pixel(5, 5), QColor(90, 90, 90).rgb());
    dlg.reset();
    block.close();
  }
}

TEST_F(OptionWindow, ABlockOfTheWrongSizeShowsTheOneMessageAndTheFilesCount) {
  auto from_files = sample_record(u"files");
  save_files(*from_files);
  platform::SharedBlock wrong = platform::SharedBlock::create(SHARED_BLOCK_NAME, 4096);
  ASSERT_TRUE(wrong.valid());
  QString text;
  QMessageBox::StandardButtons buttons;
  QString caption;
  dialogs.then([&](QDialog& d) {
    auto& box = dynamic_cast<QMessageBox&>(d);
    text = box.text();
    buttons = box.standardButtons();
    caption = box.windowTitle();
    return 1;
  });
  COptionDlg& dlgref = start();
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"QMessageBox"});
  EXPECT_EQ(text, QStringLiteral("Could not map view of file."));
  EXPECT_EQ(buttons, QMessageBox::Ok);
  EXPECT_TRUE(caption.isEmpty());  // the default caption
  EXPECT_EQ(dlgref.record_source(), RecordSource::files);
  EXPECT_EQ(platform::fixed_text(dlgref.working().profiles[0].ProFileName), u"files0");
}

TEST_F(OptionWindow, ProfileFilesWithoutConfigIniAreLoadedAndKept) {
  // No Monitor, no config.ini: the profile files alone are the user's.
  struct Case {
    const char* name;
    std::vector<int> kept;  // profile files left in the folder
  };
  const Case cases[] = {{"all five", {0, 1, 2, 3, 4}}, {"only the fourth", {3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    settings_path = folder.path();
    save_files(*sample_record(u"files"));
    ASSERT_EQ(std::remove(config_ini_path(settings_path).c_str()), 0);
    for (int p = 0; p < kProfileCount; ++p)
      if (std::find(c.kept.begin(), c.kept.end(), p) == c.kept.end())
        ASSERT_EQ(std::remove(profile_file_path(settings_path, p).c_str()), 0);

    COptionDlg& d = start();
    EXPECT_EQ(d.record_source(), RecordSource::files);
    EXPECT_EQ(d.working().CurrentProfile, 0) << "no config.ini: profile 1";
    for (int p : c.kept)
      EXPECT_EQ(platform::fixed_text(d.working().profiles[p].ProFileName), u"files" + platform::to_u16(p));
    // The first Apply writes the user's profiles back, not factory ones.
    d.apply(0);
    auto saved = files_record();
    for (int p : c.kept) {
      EXPECT_EQ(platform::fixed_text(saved->profiles[p].ProFileName), u"files" + platform::to_u16(p));
      EXPECT_EQ(saved->profiles[p].LightColor, 0x100 * (p + 1));
    }
    dlg.reset();
  }
}

TEST_F(OptionWindow, TheMacroLibraryIsMergedFromTheProfilesAndSavedAtTheStart) {
  auto r = sample_record(u"files");
  ButtonRecord& b = r->profiles[3].MacroKeyInfo[4];
  b.function = kFnMacro;
  platform::set_fixed_text(b.macro_name, u"Combo");
  b.event_count = 1;
  b.repeat_count = 1;
  save_files(*r);
  start();
  std::vector<MacroRecord> saved;
  ASSERT_EQ(load_macro_library(saved, settings.path()), 1u);
  EXPECT_EQ(platform::fixed_text(saved[0].name), u"Combo");
  ASSERT_EQ(dlg->macro_library().size(), 1u);
}

TEST_F(OptionWindow, ASecondWindowCannotTakeTheTitle) {
  start();
  COptionDlg second(setup());
  EXPECT_FALSE(second.create());
  EXPECT_TRUE(logged("another Option's window is open"));
}

// ---- messages from Monitor --------------------------------------------------

TEST_F(OptionWindow, ProfileChangeTakesTheBlockAndDropsTheEdits) {
  open_block(*sample_record(u"block"));
  start();
  panel();
  dlg->working().profiles[1].LightColor = 0xABCDEF;  // an edit not applied
  auto changed = sample_record(u"moved");
  changed->CurrentProfile = 2;
  changed->button_changed[2][0] = 1;
  ASSERT_TRUE(block.publish(*changed));
  deliver(WM_OPT_PROFILE_CHANGED);
  EXPECT_EQ(dlg->working().CurrentProfile, 2);
  EXPECT_EQ(dlg->working().profiles[1].LightColor, changed->profiles[1].LightColor);
  EXPECT_EQ(flags_set(dlg->working()), 0);
  EXPECT_TRUE(same_record(dlg->applied(), dlg->working()));
  // The panel follows: row 3 current, its buttons enabled and no other's.
  EXPECT_EQ(panel().current_row(), 2);
  EXPECT_TRUE(panel().control(3)->selected());
  EXPECT_FALSE(panel().control(2)->selected());
  EXPECT_TRUE(panel().control(12)->isEnabled());
  EXPECT_FALSE(panel().control(11)->isEnabled());
}

TEST_F(OptionWindow, FirmwareReloadRereadsTheVersionThenTakesTheBlock) {
  open_block(*sample_record(u"block"));
  platform::ini_set_int(config_ini_path(settings.path()), u"Setting", u"FWVersion", 501);
  start();
  EXPECT_EQ(dlg->firmware_text(), QStringLiteral("N/A"));
  platform::ini_set_int(config_ini_path(settings.path()), u"Setting", u"FWVersion", 150);
  auto changed = sample_record(u"again");
  ASSERT_TRUE(block.publish(*changed));
  deliver(WM_OPT_FIRMWARE_RELOAD);
  EXPECT_EQ(dlg->firmware_text(), QStringLiteral("1.50"));
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[0].ProFileName), u"again0");
  // Read again, every value of 100 and above shows; only the start stops at 500.
  const std::pair<int, const char*> cases[] = {{501, "5.01"}, {1234, "1.234"}, {99, "N/A"}};
  for (const auto& [version, shown] : cases) {
    platform::ini_set_int(config_ini_path(settings.path()), u"Setting", u"FWVersion", version);
    deliver(WM_OPT_FIRMWARE_RELOAD);
    EXPECT_EQ(dlg->firmware_text(), QString::fromLatin1(shown)) << version;
  }
}

TEST_F(OptionWindow, LevelChangeOnTheMouseKeepsTheLightingEdits) {
  auto r = sample_record(u"block");
  open_block(*r);
  start();
  SettingsRecord& w = dlg->working();
  w.profiles[1].LightColor = 0x123456;  // unsaved lighting edit
  w.profiles[1].Brightness = 2;
  r->profiles[1].CpiStep = 3;
  r->profiles[1].CpiLevel_X[3] = 9;
  r->profiles[1].CpiLevel_Y[3] = 7;
  r->profiles[1].PollingRate = 3;
  r->profiles[1].Sensitivity_X = 4;
  ASSERT_TRUE(block.publish(*r));
  deliver(WM_OPT_LEVEL_CHANGED);
  EXPECT_EQ(w.profiles[1].CpiStep, 3);
  EXPECT_EQ(w.profiles[1].CpiLevel_X[3], 9);
  EXPECT_EQ(w.profiles[1].CpiLevel_Y[3], 7);
  EXPECT_EQ(w.profiles[1].PollingRate, 3);
  EXPECT_EQ(w.profiles[1].Sensitivity_X, 4);
  EXPECT_EQ(w.profiles[1].LightColor, 0x123456);
  EXPECT_EQ(w.profiles[1].Brightness, 2);
  EXPECT_EQ(dlg->applied().profiles[1].PollingRate, 3);
}

TEST_F(OptionWindow, FactoryResetFromTheMouseResetsAndSaves) {
  open_block(*sample_record(u"block"));
  start();
  dlg->working().profiles[0].LightColor = 0x00FFFF;
  deliver(WM_OPT_DEVICE_RESET);
  auto defaults = std::make_unique<SettingsRecord>();
  clear(*defaults);
  set_factory_defaults(*defaults);
  EXPECT_EQ(dlg->working().CurrentProfile, 0);
  EXPECT_EQ(flags_set(dlg->working()), 0);
  auto saved = files_record();
  EXPECT_EQ(saved->CurrentProfile, 0);
  for (int p = 0; p < kProfileCount; ++p) {
    EXPECT_TRUE(same_profile(dlg->working().profiles[p], defaults->profiles[p]));
    EXPECT_EQ(platform::fixed_text(saved->profiles[p].ProFileName), platform::fixed_text(defaults->profiles[p].ProFileName));
  }
}

TEST_F(OptionWindow, MonitorsCloseEndsTheWindowAndTheEditsWithIt) {
  auto r = sample_record(u"block");
  open_block(*r);
  start();
  dlg->working().profiles[1].LightColor = 0x654321;
  // A confirmation open over the window goes too.
  dialogs.then([&](QDialog& d) {
    EXPECT_TRUE(platform::post_message(OPTION_WINDOW_TITLE, platform::WM_CLOSE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 10000));
    return d.result();
  });
  dlg->press(kMainRestore);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isVisible(); }, 10000));
  EXPECT_EQ(dlg->result(), CSkinDialog::kResultCancel);
  EXPECT_FALSE(platform::window_exists(OPTION_WINDOW_TITLE));
  EXPECT_EQ(block_record()->profiles[1].LightColor, r->profiles[1].LightColor);
  EXPECT_FALSE(std::filesystem::exists(config_ini_path(settings.path())));
}

// ---- what the mouse gets does not depend on the tabs opened --------------------

// A palette colour reaches LightColor through the picker's round trip at the
// start, after a profile change and after an import, with the lighting page
// never made.
TEST_F(OptionWindow, APaletteColourReachesTheMouseWithoutTheLightingPage) {
  auto r = sample_record(u"files");
  for (int p = 0; p < kProfileCount; ++p) {
    r->profiles[p].LightType = kLightTypePalette;
    r->profiles[p].ColorOptions = 14;  // blue
  }
  save_files(*r);
  Peer monitor(MONITOR_WINDOW_TITLE);
  start();
  ASSERT_EQ(dlg->page(PageId::lighting), nullptr);
  const int32_t blue = static_cast<int32_t>(make_rgb(0, 0, 255));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->working().profiles[1].LightColor == blue; }, 10000));
  dlg->press(kMainApply);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  EXPECT_EQ(files_record()->profiles[1].LightColor, blue);

  // Monitor switched the profile: the new current profile's colour follows.
  open_block(*r);
  r->CurrentProfile = 3;
  r->profiles[3].ColorOptions = 5;  // green
  ASSERT_TRUE(block.publish(*r));
  deliver(WM_OPT_PROFILE_CHANGED);
  const int32_t green = static_cast<int32_t>(make_rgb(0, 255, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->working().profiles[3].LightColor == green; }, 10000));

  // An imported profile's colour too.
  auto source = sample_record(u"import");
  source->profiles[0].LightType = kLightTypePalette;
  source->profiles[0].ColorOptions = 3;  // yellow
  const std::string file = settings.path() + "yellow.gmp";
  ASSERT_TRUE(write_profile_file(source->profiles[0], file));
  files.answer(file);
  dlg->import_profile();
  const int32_t yellow = static_cast<int32_t>(make_rgb(255, 255, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->working().profiles[3].LightColor == yellow; }, 10000));
  EXPECT_EQ(dlg->page(PageId::lighting), nullptr);

  // The page made now shows the picker where the rules left it, and its own
  // refresh rewrites nothing.
  dlg->working().profiles[3].LightColor = yellow ^ 0x01000000;  // byte 3 tells a rewrite
  dlg->press(kMainTabLighting);
  auto* light = static_cast<CDlgPagePerLight*>(dlg->page_widget(PageId::lighting));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->model().field().color(), make_rgb(255, 255, 0));
  EXPECT_EQ(light->number_field(2)->value(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg->working().profiles[3].LightColor, yellow ^ 0x01000000);
}

// ---- Apply ------------------------------------------------------------------

TEST_F(OptionWindow, ApplyWithoutMonitorSavesAndEndsTheWaitAtOnce) {
  save_files(*sample_record(u"files"));
  start();
  dlg->working().profiles[1].LightColor = 0x0000FF;
  dlg->working().button_changed[1][2] = 1;
  dlg->press(kMainApply);
  EXPECT_FALSE(dlg->wait_shown());
  EXPECT_TRUE(dlg->button(kMainApply)->isEnabled());
  EXPECT_TRUE(dlg->button(kMainOk)->isEnabled());
  EXPECT_EQ(files_record()->profiles[1].LightColor, 0x0000FF);
  EXPECT_EQ(flags_set(dlg->working()), 0);
  EXPECT_TRUE(same_record(dlg->applied(), dlg->working()));
  // The apply time stamp.
  uint8_t code[16] = {};
  EXPECT_TRUE(platform::ini_get_struct(config_ini_path(settings.path()), u"HidAccessCode", u"Code", code, 16));
  EXPECT_TRUE(logged("apply (0): no Monitor, done at once"));
}

TEST_F(OptionWindow, ApplyWithMonitorWaitsForItsAnswer) {
  open_block(*sample_record(u"block"));
  Peer monitor(MONITOR_WINDOW_TITLE);
  Peer companion(OSD_COMPANION_TITLES[1]);
  ASSERT_TRUE(monitor.ok() && companion.ok());
  start();
  dlg->working().profiles[1].LightColor = 0x00FF00;
  press_over_bus(ID_MAIN_APPLY);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  ASSERT_TRUE(companion.wait_for(WM_MON_APPLY_ALL));
  EXPECT_EQ(monitor.messages()[0].wparam, 0u);
  // The block has the record by the time 1224 arrives.
  EXPECT_EQ(block_record()->profiles[1].LightColor, 0x00FF00);
  EXPECT_TRUE(dlg->waiting_for_monitor());
  EXPECT_TRUE(dlg->wait_shown());
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  for (int key : {kMainApply, kMainApply2, kMainOk}) EXPECT_FALSE(dlg->button(key)->isEnabled());

  // Meanwhile the window takes no clicks, and a posted Apply is a press of
  // a disabled button.
  QTest::mouseClick(dlg->button(kMainTabHome), Qt::LeftButton, {}, QPoint(160, 27));
  EXPECT_EQ(dlg->current_page(), PageId::buttons);
  press_over_bus(ID_MAIN_APPLY2);
  EXPECT_EQ(monitor.collect().size(), 1u);

  deliver(WM_OPT_APPLY_DONE);
  EXPECT_FALSE(dlg->wait_shown());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  for (int key : {kMainApply, kMainApply2, kMainOk}) EXPECT_TRUE(dlg->button(key)->isEnabled());
  QTest::mouseClick(dlg->button(kMainTabHome), Qt::LeftButton, {}, QPoint(160, 27));
  EXPECT_EQ(dlg->current_page(), PageId::home);
  press_over_bus(ID_MAIN_APPLY2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.collect().size() == 2; }, 10000));
}

TEST_F(OptionWindow, TheWaitEndsWhenMonitorGoesOrDoesNotAnswer) {
  auto monitor = std::make_unique<Peer>(MONITOR_WINDOW_TITLE);
  start(kLanguageEnglish, /*apply_wait_ms=*/400);
  dlg->press(kMainApply);
  ASSERT_TRUE(dlg->wait_shown());
  monitor.reset();  // Monitor ended mid-write
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->wait_shown(); }, 10000));
  EXPECT_TRUE(dlg->button(kMainApply)->isEnabled());
  EXPECT_TRUE(logged("apply wait ended: Monitor's window is gone"));

  // A Monitor that is there but never answers: the timeout.
  Peer hung(MONITOR_WINDOW_TITLE);
  dlg->press(kMainApply);
  ASSERT_TRUE(dlg->wait_shown());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->wait_shown(); }, 10000));
  EXPECT_TRUE(logged("apply wait ended: no answer from Monitor in 400 ms"));
}

TEST_F(OptionWindow, ApplyReachesAMonitorStartedAfterTheWindow) {
  save_files(*sample_record(u"files"));
  start();
  EXPECT_EQ(dlg->record_source(), RecordSource::files);
  open_block(*sample_record(u"monitor"));  // Monitor starts now
  Peer monitor(MONITOR_WINDOW_TITLE);
  dlg->working().profiles[2].LightColor = 0x0F0F0F;
  dlg->press(kMainApply);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  EXPECT_EQ(block_record()->profiles[2].LightColor, 0x0F0F0F);
}

// Where the desktop keeps no minimised windows the button is not there at
// all, rather than there and doing nothing.
TEST_F(OptionWindow, MinimiseOnlyWhereTheDesktopHasIt) {
  // As the designed skin has it: the button drawn into the background, over
  // a title bar that shades from top to bottom.
  QImage background(1100, 620, QImage::Format_RGB32);
  background.fill(qRgb(30, 30, 30));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 1100; ++x) background.setPixel(x, y, qRgb(20 + y, 20 + y, 30));
  for (int y = 20; y < 44; ++y)
    for (int x = 1020; x < 1042; ++x) background.setPixel(x, y, qRgb(230, 230, 230));
  program().dir.save("Skins/main_normal.jpg", background, "BMP");
  struct Restore {
    ~Restore() {
      program().dir.save("Skins/main_normal.jpg", skin_test::flat_picture(1100, 620, QColor(30, 30, 30)), "BMP");
    }
  } restore;
  for (bool can : {true, false}) {
    COptionDlg::Setup s = setup();
    s.can_minimise = can;
    dlg = std::make_unique<COptionDlg>(s);
    ASSERT_TRUE(dlg->create());
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_EQ(dlg->button(kMainMinimise)->isVisible(), can);
    EXPECT_TRUE(dlg->button(kMainClose)->isVisible());
    // The background has the button drawn in: without it, its place shows
    // the title bar beside it, row by row.
    const QRect place = dlg->button(kMainMinimise)->geometry();
    const QImage img = dlg->grab().toImage();
    int unlike = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x) unlike += img.pixel(x, y) != img.pixel(place.left() - 2, y);
    if (can)
      EXPECT_GT(unlike, 0) << "the button shows";
    else
      EXPECT_EQ(unlike, 0) << "pixels of the left-out button";
    dlg.reset();
  }
}

TEST_F(OptionWindow, OkAppliesAndCloses_CloseDiscards) {
  save_files(*sample_record(u"files"));
  start();
  dlg->working().profiles[1].LightColor = 0x010203;
  dlg->press(kMainClose);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), CSkinDialog::kResultCancel);
  EXPECT_NE(files_record()->profiles[1].LightColor, 0x010203);

  start();
  dlg->working().profiles[1].LightColor = 0x010203;
  dlg->press(kMainOk);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->result(), CSkinDialog::kResultOk);
  EXPECT_EQ(files_record()->profiles[1].LightColor, 0x010203);
}

TEST_F(OptionWindow, RestoreDefaultsAppliesWithOneAndEveryFlagSet) {
  open_block(*sample_record(u"block"));
  Peer monitor(MONITOR_WINDOW_TITLE);
  start();
  dialogs.answer(CSkinDialog::kResultCancel);
  dlg->press(kMainRestore);
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[0].ProFileName), u"block0");
  EXPECT_EQ(monitor.collect().size(), 0u);

  dialogs.answer(CSkinDialog::kResultOk);
  dlg->press(kMainRestore);
  EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"mt::CDlgRestore", "mt::CDlgRestore"}));
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  EXPECT_EQ(monitor.messages()[0].wparam, 1u);
  // The block got the factory record with every flag set; the files too.
  auto published = block_record();
  EXPECT_EQ(flags_set(*published), 80 + 25 + 1);
  EXPECT_EQ(published->CurrentProfile, 0);
  EXPECT_EQ(platform::fixed_text(files_record()->profiles[0].ProFileName), u"Default1");
  EXPECT_EQ(flags_set(dlg->working()), 0);
}

// ---- the language ---------------------------------------------------------

TEST_F(OptionWindow, LanguageSwitchReloadsEveryCaptionAndTakesTheLabelFromTheOldModule) {
  start(kLanguageEnglish);
  panel();
  dlg->show_page(PageId::buttons);
  dlg->show_status_hint(u"a hint");
  EXPECT_EQ(dlg->language_label(), QStringLiteral("en:EN"));

  // Through the menu: items 3001-3003 in order, the button pressed while open.
  bool down_while_open = false;
  std::vector<QString> items;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<CExMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    down_while_open = dlg->button(kMainLanguage)->isDown();
    for (QAction* a : menu->actions()) items.push_back(a->text());
    menu->setActiveAction(menu->action_of(3003));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  dlg->press(kMainLanguage);
  EXPECT_TRUE(down_while_open);
  EXPECT_FALSE(dlg->button(kMainLanguage)->isDown());
  EXPECT_EQ(items, (std::vector<QString>{"en:EN", "en:SC", "en:RU", "IT", "ES"}));

  EXPECT_EQ(dlg->language_id(), kLanguageRussian);
  EXPECT_EQ(dlg->language_label(), QStringLiteral("en:RU"));  // from the module before the switch
  EXPECT_EQ(dlg->button(kMainLanguage)->text(), QStringLiteral("en:RU"));
  EXPECT_EQ(dlg->button(kMainTabLighting)->text(), QStringLiteral("Подсветка"));
  EXPECT_EQ(dlg->button(kMainApply)->text(), QStringLiteral("Применить"));
  EXPECT_EQ(dlg->button(kMainCancel)->text(), QStringLiteral("Отмена"));
  EXPECT_EQ(dlg->button(kMainRestore)->text(), QString());  // the module lacks it
  EXPECT_EQ(dlg->firmware_label(), QStringLiteral("Прошивка"));
  EXPECT_EQ(panel().control(7)->text(), QStringLiteral("Выбрать"));
  EXPECT_EQ(panel().control(1)->text(), QStringLiteral("Профиль 1"));
  EXPECT_EQ(panel().headings()[0], QStringLiteral("Профиль"));
  EXPECT_TRUE(dlg->status_text().isEmpty());

  // Back over the bus: the label now from the Russian module.
  press_over_bus(kMenuLanguageEnglish);
  EXPECT_EQ(dlg->language_id(), kLanguageEnglish);
  EXPECT_EQ(dlg->language_label(), QStringLiteral("ru:EN"));
  EXPECT_EQ(dlg->button(kMainTabLighting)->text(), QStringLiteral("Lighting"));
  // A page made after the switch starts in the language in use.
  dlg->show_page(PageId::home);
  EXPECT_EQ(dlg->working().LanguageID, kLanguageEnglish);
}

TEST_F(OptionWindow, AChosenLanguageIsRememberedAndWinsOverTheLocale) {
  // A LanguageID that an Apply stored, without a choice from the menu: the
  // locale decides, as it always did.
  ASSERT_TRUE(platform::ini_set_int(config_ini_path(settings_path), u"Setting", u"LanguageID", kLanguageChinese));
  start(kLanguageRussian);
  EXPECT_EQ(dlg->language_id(), kLanguageRussian);

  // Italian from the menu, then the window closed without Apply.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<CExMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    menu->setActiveAction(menu->action_of(kMenuLanguageItalian));
    QTest::keyClick(menu, Qt::Key_Return);
  });
  dlg->press(kMainLanguage);
  EXPECT_EQ(dlg->language_id(), kLanguageItalian);
  EXPECT_EQ(dlg->button(kMainLanguage)->text(), QStringLiteral("IT"));
  const LanguageChoice stored = read_language_choice(settings_path);
  EXPECT_TRUE(stored.chosen);
  EXPECT_EQ(stored.language_id, kLanguageItalian);
  dlg->press(kMainCancel);
  dlg.reset();

  // The next start speaks it, whatever the locale; so do Monitor's icon and
  // the display, which read the same choice.
  start(kLanguageRussian);
  EXPECT_EQ(dlg->language_id(), kLanguageItalian);
  EXPECT_EQ(dlg->language_label(), QStringLiteral("IT"));
  EXPECT_EQ(language_in_use(read_language_choice(settings_path), kLanguageEnglish), kLanguageItalian);
}

// ---- import and export -------------------------------------------------------

// The language menu is set in the button page's menu font, so the two kinds
// of menu look alike.
TEST_F(OptionWindow, LanguageMenuHasTheMenusFontSize) {
  start(kLanguageEnglish);
  int px = 0;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<CExMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    px = menu->font().pixelSize();
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  dlg->press(kMainLanguage);
  EXPECT_EQ(px, look::design_font(QStringLiteral("Arial"), kSlotMenuFontHeight).pixelSize());
}

TEST_F(OptionWindow, ImportOfAGoodATruncatedAMissingAndAnUnreadableFile) {
  save_files(*sample_record(u"files"));
  Peer monitor(MONITOR_WINDOW_TITLE);
  start();
  auto source = sample_record(u"import");
  ButtonRecord& b = source->profiles[0].MacroKeyInfo[2];
  b.function = kFnMacro;
  platform::set_fixed_text(b.macro_name, u"Imported macro");
  const std::string good = settings.path() + "good.gmp";
  ASSERT_TRUE(write_profile_file(source->profiles[0], good));
  std::string bytes;
  {
    std::FILE* f = std::fopen(good.c_str(), "rb");
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  const std::string truncated = settings.path() + "truncated.gmp";
  {
    std::FILE* f = std::fopen(truncated.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size() * 2 / 3, f);
    std::fclose(f);
  }

  const std::string folder = settings.path() + "folder.gmp";
  ASSERT_TRUE(std::filesystem::create_directory(folder));

  auto before = std::make_unique<SettingsRecord>(dlg->working());
  // The warning names the cause: not a profile file, or no file to read.
  const std::pair<std::string, QString> refused[] = {{truncated, QStringLiteral("Not whole")},
                                                     {settings.path() + "missing.gmp", QStringLiteral("Not readable")},
                                                     {folder, QStringLiteral("Not readable")}};
  for (const auto& [bad, message] : refused) {
    SCOPED_TRACE(bad);
    files.answer(bad);
    QString shown;
    dialogs.then([&shown](QDialog& d) {
      shown = dynamic_cast<CMessageDlg&>(d).message_text();
      return CSkinDialog::kResultOk;
    });
    dlg->import_profile();
    EXPECT_TRUE(same_record(dlg->working(), *before));
    EXPECT_EQ(dialogs.shown().back(), "mt::CWarnImportDlg");
    EXPECT_EQ(shown, message);
  }
  files.cancel();
  dlg->import_profile();
  EXPECT_TRUE(same_record(dlg->working(), *before));
  EXPECT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(monitor.collect().size(), 0u);  // nothing applied
  EXPECT_EQ(files_record()->profiles[1].LightColor, before->profiles[1].LightColor);

  files.answer(good);
  dlg->import_profile();
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  EXPECT_EQ(monitor.messages()[0].wparam, 0u);
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[1].ProFileName), u"import0");
  EXPECT_EQ(platform::fixed_text(files_record()->profiles[1].ProFileName), u"import0");
  EXPECT_EQ(find_macro(dlg->macro_library(), u"Imported macro"), 0);
  std::vector<MacroRecord> in_file;
  load_macro_library(in_file, settings.path());
  EXPECT_EQ(find_macro(in_file, u"Imported macro"), 0) << "saved by the Apply of the import";
  EXPECT_FALSE(dlg->macro_library_save_pending());
  EXPECT_TRUE(same_profile(dlg->working().profiles[0], before->profiles[0]));

  EXPECT_EQ(dlg->status_text(), QStringLiteral("Imported from good.gmp"));

  // The open dialog: the profile filter; the home folder first, then the
  // folder last used, never the program's config/.
  const FileDialogRequest& req = files.requests()[0];
  EXPECT_EQ(req.kind, FileDialogRequest::Kind::open);
  EXPECT_EQ(req.initial_path, home_path);
  EXPECT_EQ(files.requests()[1].initial_path, settings.path());
  EXPECT_TRUE(req.must_exist);
  ASSERT_EQ(req.filters.size(), 1u);
  EXPECT_EQ(QtFileChooser::name_filter(req.filters[0]), "Gaming Mouse Profile (*.gmp *.GMP)");
}

TEST_F(OptionWindow, AMacroLibraryTheFileDidNotTakeIsSavedByTheNextApply) {
  start();
  MacroRecord kept{};
  platform::set_fixed_text(kept.name, u"Kept");
  kept.repeat_count = 1;
  dlg->macro_library().push_back(kept);
  {
    // Files may not grow past a few bytes: the save fails, the old file stays.
    struct rlimit old_limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old_limit;
    tiny.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = dlg->save_macro_library();
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(saved);
  }
  EXPECT_TRUE(dlg->macro_library_save_pending());
  std::vector<MacroRecord> in_file;
  load_macro_library(in_file, settings.path());
  EXPECT_EQ(find_macro(in_file, u"Kept"), -1);

  dlg->apply(0);
  EXPECT_FALSE(dlg->macro_library_save_pending());
  in_file.clear();
  load_macro_library(in_file, settings.path());
  EXPECT_EQ(find_macro(in_file, u"Kept"), 0);
}

TEST_F(OptionWindow, ExportWritesTheProfileAndRecordsItsName) {
  start();
  dlg->working().profiles[0].LightColor = 0x00ABCD;  // an edit: exported as it is
  const std::string chosen = settings.path() + "mine.gmp";
  files.answer(chosen);
  dlg->export_profile();
  ProfileRecord read{};
  ASSERT_TRUE(read_profile_file(read, chosen));
  EXPECT_TRUE(same_profile(read, dlg->working().profiles[0]));
  EXPECT_EQ(platform::ini_get_string(config_ini_path(settings.path()), u"FileName", u"Profile1", u""), u"mine");
  ASSERT_TRUE(read_profile_file(read, profile_file_path(settings.path(), 0)));
  EXPECT_EQ(read.LightColor, 0x00ABCD);
  EXPECT_EQ(files.requests()[0].kind, FileDialogRequest::Kind::save);
  // In the home folder, named after the profile; confirmed with the name.
  EXPECT_EQ(files.requests()[0].initial_path, home_path + "Profile 1.gmp");
  EXPECT_EQ(dlg->status_text(), QStringLiteral("Exported to mine.gmp"));
  EXPECT_TRUE(dialogs.shown().empty());

  // A file that cannot be written says so, and nothing is confirmed.
  dlg->show_status_hint(u"");
  files.answer(settings.path() + "no/such/folder/x.gmp");
  dialogs.answer(CSkinDialog::kResultOk);
  dlg->export_profile();
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{"mt::CWarnExportDlg"});
  EXPECT_TRUE(dlg->status_text().isEmpty());
  // The next export opens where the last file went.
  EXPECT_EQ(files.requests()[1].initial_path, settings.path() + "Profile 1.gmp");

  // So does the next start's import; a folder gone since gives home again.
  files.answer(settings.path() + "again.gmp");
  dlg->export_profile();
  dlg.reset();
  start();
  files.cancel();
  dlg->import_profile();
  EXPECT_EQ(files.requests().back().initial_path, settings.path());
  ASSERT_TRUE(platform::ini_set_string(config_ini_path(settings.path()), u"Option", u"ProfileFolder", u"/no/such/"));
  dlg.reset();
  start();
  files.cancel();
  dlg->export_profile();
  EXPECT_EQ(files.requests().back().initial_path, home_path + "Profile 1.gmp");
}

// ---- the profile panel -----------------------------------------------------

TEST_F(OptionWindow, ProfilePanelSelectsResetsAndOffersImportAndExportInTheCurrentRowOnly) {
  open_block(*sample_record(u"block"));
  Peer monitor(MONITOR_WINDOW_TITLE);
  start();
  CGameProfileDlg& p = panel();
  EXPECT_EQ(p.current_row(), 1);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(p.control(1 + row)->selected(), row == 1);
    EXPECT_TRUE(p.control(7 + row)->isEnabled());
    for (int first : {10, 13, 16}) EXPECT_EQ(p.control(first + row)->isEnabled(), row == 1);
  }
  EXPECT_EQ(p.control(1)->text(), QStringLiteral("Profile 1"));
  EXPECT_EQ(p.control(16)->text(), QStringLiteral("Reset"));

  auto applied_with = [&](uintptr_t flag) {
    std::vector<monitor_test::Received> got;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(got = monitor.collect()).empty(); }, 10000));
    monitor.clear();
    deliver(WM_OPT_APPLY_DONE);
    return got.size() == 1 && got[0].msg == WM_MON_APPLY_ALL && got[0].wparam == flag;
  };

  QTest::mouseClick(p.control(9), Qt::LeftButton);  // select row 3
  EXPECT_TRUE(applied_with(0));
  EXPECT_EQ(dlg->working().CurrentProfile, 2);
  EXPECT_EQ(block_record()->CurrentProfile, 2);
  EXPECT_EQ(p.current_row(), 2);
  EXPECT_TRUE(p.control(18)->isEnabled());
  EXPECT_FALSE(p.control(17)->isEnabled());

  QTest::mouseClick(p.control(9), Qt::LeftButton);  // the current row again: applies again
  EXPECT_TRUE(applied_with(0));

  // A disabled reset of another row does nothing; the current row's resets.
  QTest::mouseClick(p.control(16), Qt::LeftButton);
  EXPECT_EQ(monitor.collect().size(), 0u);
  QTest::mouseClick(p.control(18), Qt::LeftButton);
  EXPECT_TRUE(applied_with(1));
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[2].ProFileName), u"Default3");
  EXPECT_EQ(platform::fixed_text(block_record()->profiles[2].ProFileName), u"Default3");
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[1].ProFileName), u"block1");

  // Import and export of the current row go to the main window's dialogs.
  files.cancel().cancel();
  QTest::mouseClick(p.control(12), Qt::LeftButton);
  QTest::mouseClick(p.control(15), Qt::LeftButton);
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].kind, FileDialogRequest::Kind::open);
  EXPECT_EQ(files.requests()[1].kind, FileDialogRequest::Kind::save);
}

// The designed skin above places three rows only: rows 4 and 5, the name and
// program fields and Choose... stay hidden.
TEST_F(OptionWindow, ProfilePanelOfASkinWithThreeRowsShowsThreeRows) {
  start();
  CGameProfileDlg& p = panel();
  for (int key = 1; key <= kPanelMaxKey; ++key)
    if (CBitmapBtn* b = p.control(key)) EXPECT_EQ(b->isVisibleTo(&p), key <= 18 && panel_control(key)->row < 3) << key;
  for (int row = 0; row < kPanelRows; ++row) EXPECT_FALSE(p.name_field(row)->isVisibleTo(&p));
  EXPECT_EQ(p.return_toggle(), nullptr) << "no key 60, no way back";
}

// skin_profile.ini with all five rows, for one test; the designed one again
// afterwards.
struct FiveRowSkin {
  FiveRowSkin() {
    std::string ini =
        "[SCREEN]\nMask=middle_mask.bmp\nNormal=profile_normal.jpg\nOver=profile_over.jpg\n"
        "Down=profile_down.jpg\nDisable=profile_disable.jpg\n[BUTTONPOS]\n";
    for (int row = 0; row < kPanelRows; ++row) {
      const int y = 56 + 76 * row;
      auto line = [&](PanelButton b, int x, int dy, int w, int h) {
        ini += std::to_string(panel_skin_key({b, row})) + "=c," + std::to_string(x) + "," + std::to_string(y + dy) +
               "," + std::to_string(w) + "," + std::to_string(h) + ",,FALSE\n";
      };
      line(PanelButton::marker, 30, 0, 202, 36);
      line(PanelButton::select, 246, 0, 108, 36);
      line(PanelButton::import, 360, 0, 100, 36);
      line(PanelButton::export_, 462, 0, 102, 36);
      line(PanelButton::reset, 566, 0, 126, 36);
      line(PanelButton::name, 30, 40, 202, 30);
      line(PanelButton::program, 246, 40, 318, 30);
      line(PanelButton::choose, 566, 40, 126, 30);
    }
    ini += "60=c,30,436,662,30,,FALSE\n";
    program().dir.write("Skins/skin_profile.ini", ini);
  }
  ~FiveRowSkin() { program().dir.write("Skins/skin_profile.ini", designed); }
  std::string designed = read_text(program().dir.path() + "Skins/skin_profile.ini");
  static std::string read_text(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
};

TEST_F(OptionWindow, ProfilePanelSelectsNamesAndBindsAllFiveProfiles) {
  FiveRowSkin five;
  auto record = sample_record(u"block");
  platform::set_fixed_text(record->profiles[2].GameFile, u"C:\\Games\\Race.exe");
  open_block(*record);
  Peer monitor(MONITOR_WINDOW_TITLE);
  start();
  CGameProfileDlg& p = panel();
  for (int row = 0; row < kPanelRows; ++row) {
    for (PanelButton b : {PanelButton::marker, PanelButton::select, PanelButton::program, PanelButton::choose})
      EXPECT_TRUE(p.control(panel_skin_key({b, row}))->isVisibleTo(&p)) << row;
    EXPECT_EQ(p.name_field(row)->text().toStdU16String(), u"block" + platform::to_u16(row));
  }
  EXPECT_EQ(p.control(5)->text(), QStringLiteral("Profile 5"));
  EXPECT_EQ(p.control(43)->text(), QStringLiteral("Race.exe"));
  EXPECT_EQ(p.control(41)->text(), QStringLiteral("No program"));

  // Select in row 5: profile 5 is current, its row's buttons work.
  QTest::mouseClick(p.control(20), Qt::LeftButton);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  deliver(WM_OPT_APPLY_DONE);
  monitor.clear();
  EXPECT_EQ(dlg->working().CurrentProfile, 4);
  EXPECT_EQ(block_record()->CurrentProfile, 4);
  EXPECT_EQ(p.current_row(), 4);
  EXPECT_TRUE(p.control(5)->selected());
  for (int key : {22, 24, 26}) EXPECT_TRUE(p.control(key)->isEnabled()) << key;
  for (int key : {12, 15, 18, 21}) EXPECT_FALSE(p.control(key)->isEnabled()) << key;

  // Names: typed in place, trimmed when the field is left; blank falls back.
  const struct {
    int row;
    const char* typed;
    std::u16string stored;
  } names[] = {{1, "  Racing  ", u"Racing"}, {3, "   ", u"Profile 4"}, {0, "Sniper", u"Sniper"}};
  for (const auto& n : names) {
    QLineEdit* field = p.name_field(n.row);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, n.typed);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(platform::fixed_text(dlg->working().profiles[n.row].ProFileName), n.stored) << n.typed;
    EXPECT_EQ(field->text().toStdU16String(), n.stored);
  }
  // A name still being typed is in the working record already.
  p.name_field(4)->setFocus();
  p.name_field(4)->selectAll();
  QTest::keyClicks(p.name_field(4), "Draft");
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[4].ProFileName), u"Draft");

  // Programs: typed into the chooser and taken with Enter; cleared to unbind.
  auto type_into_chooser = [](const char* text, Qt::Key key) {
    return [text, key](QDialog& d) {
      auto& chooser = dynamic_cast<CDlgProgSel&>(d);
      EXPECT_TRUE(chooser.path_field()->hasFocus() || !QApplication::focusWidget());
      EXPECT_EQ(chooser.max_units(), 499);
      chooser.path_field()->selectAll();
      if (*text) QTest::keyClicks(chooser.path_field(), text);
      else QTest::keyClick(chooser.path_field(), Qt::Key_Backspace);
      QTest::keyClick(chooser.path_field(), key);
      return chooser.result();
    };
  };
  dialogs.then(type_into_chooser(" supertuxkart ", Qt::Key_Return));
  QTest::mouseClick(p.control(52), Qt::LeftButton);  // Choose... of row 2
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[1].GameFile), u"supertuxkart");
  EXPECT_EQ(p.control(42)->text(), QStringLiteral("supertuxkart"));
  dialogs.then(type_into_chooser("other", Qt::Key_Escape));
  QTest::mouseClick(p.control(42), Qt::LeftButton);  // the program field opens it too
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[1].GameFile), u"supertuxkart");
  dialogs.then(type_into_chooser("", Qt::Key_Return));
  QTest::mouseClick(p.control(53), Qt::LeftButton);
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[2].GameFile), u"");
  EXPECT_EQ(p.control(43)->text(), QStringLiteral("No program"));
  dialogs.then(type_into_chooser("org.mozilla.firefox", Qt::Key_Return));
  QTest::mouseClick(p.control(54), Qt::LeftButton);
  EXPECT_EQ(dialogs.shown(), std::vector<std::string>(4, "mt::CDlgProgSel"));

  // Nothing reaches the block or the files before Apply; Apply takes it all.
  EXPECT_EQ(platform::fixed_text(block_record()->profiles[1].ProFileName), u"block1");
  press_over_bus(ID_MAIN_APPLY);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  deliver(WM_OPT_APPLY_DONE);
  auto saved = files_record();
  EXPECT_EQ(platform::fixed_text(saved->profiles[1].ProFileName), u"Racing");
  EXPECT_EQ(platform::fixed_text(saved->profiles[3].ProFileName), u"Profile 4");
  EXPECT_EQ(platform::fixed_text(saved->profiles[1].GameFile), u"supertuxkart");
  EXPECT_EQ(platform::fixed_text(saved->profiles[2].GameFile), u"");
  EXPECT_EQ(platform::fixed_text(saved->profiles[3].GameFile), u"org.mozilla.firefox");
  EXPECT_EQ(platform::fixed_text(block_record()->profiles[1].GameFile), u"supertuxkart");
}

// The way back: edited in the panel, stored in config.ini by Apply (and only
// when edited), dropped by Cancel.
TEST_F(OptionWindow, ProfilePanelWayBackIsStoredByApplyAndDroppedByCancel) {
  FiveRowSkin five;
  Peer monitor(MONITOR_WINDOW_TITLE);
  const std::string folder = settings.path();
  ASSERT_TRUE(write_return_to_profile(folder, {false, 2}));
  start();
  CGameProfileDlg& p = panel();
  ASSERT_NE(p.return_toggle(), nullptr);
  EXPECT_TRUE(p.return_toggle()->isVisibleTo(&p));
  EXPECT_EQ(p.return_toggle()->text(), QStringLiteral("Back to profile"));
  EXPECT_FALSE(p.return_toggle()->selected());
  for (int row = 0; row < kPanelRows; ++row) {
    EXPECT_EQ(p.return_number(row)->selected(), row == 2) << row;  // the stored profile, shown while off
    EXPECT_FALSE(p.return_number(row)->isEnabled()) << row;
    EXPECT_FALSE(p.return_number(row)->geometry().intersects(p.return_toggle()->geometry())) << row;
  }

  QTest::mouseClick(p.return_toggle(), Qt::LeftButton);
  EXPECT_TRUE(p.return_toggle()->selected());
  EXPECT_TRUE(p.return_number(4)->isEnabled());
  QTest::mouseClick(p.return_number(4), Qt::LeftButton);
  EXPECT_TRUE(p.return_number(4)->selected());
  EXPECT_FALSE(p.return_number(2)->selected());
  EXPECT_EQ(read_return_to_profile(folder), (ReturnToProfile{false, 2})) << "nothing stored before Apply";

  press_over_bus(ID_MAIN_APPLY);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  deliver(WM_OPT_APPLY_DONE);
  EXPECT_EQ(read_return_to_profile(folder), (ReturnToProfile{true, 4})) << "in config.ini before Monitor is told";

  // An Apply without an edit leaves a value put there meanwhile alone.
  ASSERT_TRUE(write_return_to_profile(folder, {true, 1}));
  monitor.clear();
  press_over_bus(ID_MAIN_APPLY);
  ASSERT_TRUE(monitor.wait_for(WM_MON_APPLY_ALL));
  deliver(WM_OPT_APPLY_DONE);
  EXPECT_EQ(read_return_to_profile(folder), (ReturnToProfile{true, 1}));

  // Turned off and cancelled: nothing stored.
  QTest::mouseClick(p.return_toggle(), Qt::LeftButton);
  EXPECT_FALSE(p.return_toggle()->selected());
  EXPECT_FALSE(p.return_number(4)->isEnabled());
  dlg->press(kMainCancel);
  dlg.reset();
  EXPECT_EQ(read_return_to_profile(folder), (ReturnToProfile{true, 1}));
}

TEST_F(OptionWindow, ProfilePanelEditsAreDroppedByCancel) {
  FiveRowSkin five;
  save_files(*sample_record(u"files"));
  start();
  CGameProfileDlg& p = panel();
  p.name_field(2)->setFocus();
  p.name_field(2)->selectAll();
  QTest::keyClicks(p.name_field(2), "Renamed");
  QTest::keyClick(p.name_field(2), Qt::Key_Return);
  dialogs.then([](QDialog& d) {
    auto& chooser = dynamic_cast<CDlgProgSel&>(d);
    QTest::keyClicks(chooser.path_field(), "game.exe");
    QTest::keyClick(chooser.path_field(), Qt::Key_Return);
    return chooser.result();
  });
  QTest::mouseClick(p.control(51), Qt::LeftButton);
  EXPECT_EQ(platform::fixed_text(dlg->working().profiles[0].GameFile), u"game.exe");
  dlg->press(kMainCancel);
  dlg.reset();
  auto saved = files_record();
  EXPECT_EQ(platform::fixed_text(saved->profiles[2].ProFileName), u"files2");
  EXPECT_EQ(platform::fixed_text(saved->profiles[0].GameFile), u"");
}

// ---- the home panel, the pages, keys ----------------------------------------

// The desktop table in the well at key 2: nothing without Monitor's report
// (no Monitor on a bus here), a line per capability with it.
TEST_F(OptionWindow, HomePanelShowsWhatServesTheDesktop) {
  start();
  dlg->press(kMainTabHome);
  auto* home = static_cast<CHomeDlg*>(dlg->page_widget(PageId::home));
  ASSERT_NE(home, nullptr);
  const QRect well = home->desktop_status_rect();
  ASSERT_EQ(well, QRect(350, 262, 354, 188));
  EXPECT_TRUE(home->desktop_status().rows.empty());
  auto ink = [&] {
    const QImage img = home->grab().toImage();
    int n = 0;
    for (int y = well.top(); y <= well.bottom(); ++y)
      for (int x = well.left(); x <= well.right(); ++x) n += qGray(img.pixel(x, y)) > 120;
    return n;
  };
  const int empty = ink();
  home->show_desktop_support({{"tray", "none"}, {"foreground", "x11"}, {"keys", "key-portal"}});
  const DesktopStatusTable& t = home->desktop_status();
  EXPECT_EQ(t.heading, u"Here");
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0], (DesktopStatusRow{u"Front", u"X11", true}));
  EXPECT_EQ(t.rows[1], (DesktopStatusRow{u"Tray", u"none", false}));
  EXPECT_EQ(t.rows[2].backend, u"key-portal");
  EXPECT_GT(ink(), empty + 100) << "the table is painted in the well";
}

TEST_F(OptionWindow, HomePanelOpensTheShippedGuide) {
  start();
  dlg->press(kMainTabHome);
  auto* home = static_cast<CHomeDlg*>(dlg->page_widget(PageId::home));
  ASSERT_NE(home, nullptr);
  ScriptedOpener opener;
  home->set_opener(&opener);
  const std::string guide = program().dir.path() + "doc/index.html";
  QTest::mouseClick(home->guide_button(), Qt::LeftButton);
  EXPECT_EQ(opener.opened, std::vector<std::string>{guide});
  EXPECT_TRUE(home->guide_button()->text().isEmpty());
  EXPECT_TRUE(dialogs.shown().empty());
  // The button says what it does: a tooltip, and a label painted under it.
  EXPECT_EQ(home->guide_button()->toolTip(), QStringLiteral("Opens the guide"));
  {
    const QImage img = home->grab().toImage();
    const QRect label = box_rect(layout::kHomeGuideLabel);
    EXPECT_FALSE(label.intersects(home->guide_button()->geometry()));
    int ink = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
      for (int x = label.left(); x <= label.right(); ++x) ink += qGray(img.pixel(x, y)) > 150;
    EXPECT_GT(ink, 20);
  }

  // Each way of failing names its cause and where the guide is; an opener
  // that went away without a word says nothing.
  using platform::OpenerStatus;
  const struct {
    OpenerStatus status;
    int code;
    std::string said;  // empty: no message
  } cases[] = {
      {OpenerStatus::no_document, 0, "Missing: " + guide},
      {OpenerStatus::no_opener, 0, "No opener for " + guide},
      {OpenerStatus::start_failed, 13, "No opener for " + guide},
      {OpenerStatus::opener_failed, 4, "Opener failed (4) for " + guide},
      {OpenerStatus::unknown, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const std::size_t before = dialogs.shown().size();
    opener.status = c.status;
    opener.code = c.code;
    QString said;
    if (!c.said.empty())
      dialogs.then([&](QDialog& d) {
        said = static_cast<CMessageDlg&>(d).message_text();
        return CSkinDialog::kResultOk;
      });
    QTest::mouseClick(home->guide_button(), Qt::LeftButton);
    if (c.said.empty()) {
      EXPECT_EQ(dialogs.shown().size(), before);
    } else {
      ASSERT_EQ(dialogs.shown().size(), before + 1);
      EXPECT_EQ(dialogs.shown().back(), "mt::CMessageDlg");
      EXPECT_EQ(said.toStdString(), c.said);
    }
  }
  // A path with "%2" in it is not filled in again.
  EXPECT_EQ(CHomeDlg::message_for(dlg->language(), OpenerStatus::opener_failed, 3, "/a%2b/doc").toStdString(),
            "Opener failed (3) for /a%2b/doc");
}

TEST_F(OptionWindow, PagesAreMadeOnTheirFirstShowingAndHiddenPagesDecodeNothing) {
  start();
  dlg->press(kMainTabLighting);
  ASSERT_NE(dlg->page(PageId::lighting), nullptr);
  EXPECT_TRUE(dlg->page_widget(PageId::lighting)->isVisible());
  EXPECT_FALSE(dlg->page_widget(PageId::buttons)->isVisible());
  EXPECT_EQ(dlg->page_widget(PageId::lighting)->geometry(), QRect(370, 66, 720, 470));
  EXPECT_TRUE(dlg->button(kMainTabLighting)->selected());
  EXPECT_FALSE(dlg->button(kMainTabButtons)->selected());
  // The profile panel's pictures are decoded when it is first shown, not before.
  EXPECT_EQ(dlg->page(PageId::profiles), nullptr);
  const std::size_t decoded = dlg->skin().decoded_pictures();
  dlg->press(kMainTabProfiles);
  EXPECT_GT(dlg->skin().decoded_pictures(), decoded);
  EXPECT_EQ(dlg->page_widget(PageId::profiles)->geometry().topLeft(), QPoint(370, 66));
  // A page made later shows the current profile and the texts at once.
  EXPECT_EQ(panel().current_row(), 0);
  EXPECT_EQ(panel().control(7)->text(), QStringLiteral("Select"));
}

// The light on the card's mouse (key 24) shows the current profile's
// lighting: its colour, its mode (off: unlit) and its brightness, and follows
// the lighting page as it changes.
TEST_F(OptionWindow, TheCardsMouseShowsTheProfilesLight) {
  start();
  dlg->press(kMainTabLighting);
  auto* light = qobject_cast<CDlgPagePerLight*>(dlg->page_widget(PageId::lighting));
  ASSERT_NE(light, nullptr);
  int repaints = 0;
  QObject::connect(light, &CDlgPagePerLight::light_shown_changed, [&] { ++repaints; });
  // Summed red and blue over the strip and its glow.
  auto light_at_strip = [&] {
    const QImage img = dlg->grab().toImage();
    long red = 0, blue = 0;
    for (int y = 213 - 8; y < 213 + 14 + 8; ++y)
      for (int x = 160 - 8; x < 160 + 50 + 8; ++x) {
        const QRgb c = img.pixel(x, y);
        if (qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60) red += qRed(c);
        if (qBlue(c) > qGreen(c) + 60 && qBlue(c) > qRed(c) + 60) blue += qBlue(c);
      }
    return std::pair<long, long>(red, blue);
  };
  LightPageModel& m = light->model();
  m.on_brightness(2);
  m.on_light_mode(1);
  m.on_palette(14);  // blue
  QCoreApplication::processEvents();
  auto [red, blue] = light_at_strip();
  EXPECT_EQ(red, 0);
  EXPECT_GT(blue, 0);
  m.on_palette(1);  // red
  QCoreApplication::processEvents();
  const long high = light_at_strip().first;
  EXPECT_GT(high, 0);
  EXPECT_EQ(light_at_strip().second, 0);
  m.on_brightness(0);
  EXPECT_LT(light_at_strip().first, high);
  m.on_light_mode(0);  // off
  EXPECT_EQ(light_at_strip(), (std::pair<long, long>(0, 0)));
  m.on_light_mode(2);  // breathing
  EXPECT_GT(light_at_strip().first, 0);
  EXPECT_GT(repaints, 5);
}

TEST_F(OptionWindow, EnterAndEscapeDoNothing) {
  save_files(*sample_record(u"files"));
  start();
  dlg->press(kMainTabProfiles);
  QWidget* targets[] = {dlg.get(), panel().control(9)};
  panel().control(9)->setFocus();
  for (QWidget* target : targets)
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(target, static_cast<Qt::Key>(key));
      EXPECT_TRUE(dlg->isVisible());
    }
  EXPECT_EQ(dlg->working().CurrentProfile, 1);  // the focused select button was not pressed
}

// ---- coming to the front ------------------------------------------------------

TEST_F(OptionWindow, AFrontRequestRestoresAndActivatesTheWindow) {
  RecordingActivation recorder;
  activation = &recorder;
  start();
  // A WM_COPYDATA posted (the window answers on this thread), once handled.
  auto post_copydata = [&](std::uint64_t tag, const std::string& data) {
    platform::WindowMessage m;
    m.msg = platform::WM_COPYDATA;
    m.dw_data = tag;
    m.data = std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    const uint64_t before = dlg->messages_handled();
    ASSERT_TRUE(platform::post_message(OPTION_WINDOW_TITLE, m));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->messages_handled() > before; }, 10000));
    QCoreApplication::processEvents();
  };
  // As Monitor and a second Option send it; a token that is not one (a
  // space, a control byte) is not handed on, the window still comes.
  const std::pair<std::string, std::string> cases[] = {
      {"abc-123_x.Y", "abc-123_x.Y"}, {"", ""}, {"two words", ""}, {std::string("a\nb"), ""}};
  for (const auto& [sent, handed_on] : cases) {
    SCOPED_TRACE(sent);
    dlg->press(kMainMinimise);
    ASSERT_TRUE(dlg->isMinimized());
    const std::size_t before = recorder.calls.size();
    post_copydata(platform::FRONT_REQUEST_TAG, sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() > before; }, 10000));
    EXPECT_FALSE(dlg->isMinimized());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(recorder.calls.back(), std::make_pair(static_cast<std::uint64_t>(dlg->winId()), handed_on));
  }
  EXPECT_TRUE(logged("brought to the front (with an activation token)"));
  // The sender's side leaves a bad token out too.
  ASSERT_TRUE(platform::request_front(OPTION_WINDOW_TITLE, "bad token"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == std::size(cases) + 1; }, 10000));
  EXPECT_EQ(recorder.calls.back().second, "");
  // Other data is no request.
  post_copydata(0, "");
  post_copydata(42, "x");
  EXPECT_EQ(recorder.calls.size(), std::size(cases) + 1);
}

// ---- the link to the mouse ----------------------------------------------------

TEST_F(OptionWindow, TheLinkToTheMouseIsShownAndFollowed) {
  const std::string config = config_ini_path(settings_path);
  auto device = [&](int state) { platform::ini_set_int(config, u"Setting", u"Device", state); };
  platform::ini_set_int(config, u"Setting", u"FWVersion", 105);
  device(1);  // left by a Monitor that is gone: it counts for nothing
  start();
  const QString dash = platform::to_qstring(kNoFirmwareText);
  struct Shown {
    LinkState link;
    const char* status;
    const char* label;
    const char* firmware;
  };
  auto expect = [&](const Shown& want, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(dlg->link(), want.link);
    EXPECT_EQ(dlg->shown_status(), QString::fromUtf8(want.status));
    EXPECT_EQ(dlg->shown_firmware_label(), QString::fromUtf8(want.label));
    EXPECT_EQ(dlg->shown_firmware_text(), want.firmware ? QString::fromUtf8(want.firmware) : dash);
  };
  const Shown no_monitor{LinkState::no_monitor, "No Monitor: kept", "No Monitor", nullptr};
  const Shown no_mouse{LinkState::no_mouse, "No mouse: kept", "No mouse", nullptr};
  const Shown connected{LinkState::connected, "", "Firmware", "1.05"};
  expect(no_monitor, "at the start without Monitor");
  EXPECT_TRUE(logged("Monitor is not running"));

  // Monitor starts and writes "Device" 0.
  auto monitor = std::make_unique<Peer>(MONITOR_WINDOW_TITLE);
  device(0);
  dlg->check_link();
  expect(no_mouse, "Monitor without the mouse");
  // A control's hint wins over the sentence, and gives it back.
  dlg->show_status_hint(u"Click a button");
  EXPECT_EQ(dlg->shown_status(), QStringLiteral("Click a button"));
  dlg->show_status_hint(u"");
  EXPECT_EQ(dlg->shown_status(), QStringLiteral("No mouse: kept"));
  // Texts follow the language.
  dlg->choose_language(3003);
  EXPECT_EQ(dlg->shown_firmware_label(), QStringLiteral("Нет мыши"));
  dlg->choose_language(3001);

  // The mouse is plugged in: the timer sees it by itself.
  device(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->link() == LinkState::connected; }, 10000));
  expect(connected, "the mouse plugged in");
  EXPECT_TRUE(logged("mouse connected"));

  // Monitor killed: the stale "Device" 1 no longer counts; a Monitor that
  // comes back and finds the mouse again writes the same bytes (the file
  // stays as it is), and is believed.
  monitor.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->link() == LinkState::no_monitor; }, 10000));
  expect(no_monitor, "Monitor gone");
  monitor = std::make_unique<Peer>(MONITOR_WINDOW_TITLE);
  device(1);
  dlg->check_link();
  expect(connected, "Monitor back with the mouse");
}

TEST_F(OptionWindow, StatusLineShowsTheHintsOfTheControls) {
  start();
  dlg->show_status_hint(u"Click a button");
  EXPECT_EQ(dlg->status_text(), QStringLiteral("Click a button"));
  dlg->show_status_hint(u"");
  EXPECT_TRUE(dlg->status_text().isEmpty());
}

}  // namespace
}  // namespace mt
