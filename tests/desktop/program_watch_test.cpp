#include "monitor/program_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using mt::CProgramWatch;

class FakeProcesses : public mt::ProcessTable {
 public:
  std::map<int, std::string> names;
  std::map<int, std::vector<std::string>> command_lines;
  std::map<int, std::string> comms;
  std::vector<int> command_lines_read;
  std::optional<std::string> executable_name(int pid) override {
    auto it = names.find(pid);
    if (it == names.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::string> command_line(int pid) override {
    command_lines_read.push_back(pid);
    auto it = command_lines.find(pid);
    return it == command_lines.end() ? std::vector<std::string>{} : it->second;
  }
  std::optional<std::string> process_name(int pid) override {
    auto it = comms.find(pid);
    if (it == comms.end()) return std::nullopt;
    return it->second;
  }
};

// The window in front: a pid, an app id, or neither (no window).
class FakeForeground : public platform::ForegroundWindowSource {
 public:
  std::optional<int>& pid;
  std::string app_id;
  explicit FakeForeground(std::optional<int>& p) : pid(p) {}
  std::optional<platform::ForegroundWindow> foreground_window() override {
    if (!pid && app_id.empty()) return std::nullopt;
    return platform::ForegroundWindow{app_id, pid, "title"};
  }
  const char* backend_name() const override { return "fake"; }
};

class ProgramWatchTest : public ::testing::Test {
 protected:
  std::unique_ptr<mt::SettingsRecord> record = std::make_unique<mt::SettingsRecord>();
  FakeProcesses processes;
  std::optional<int> foreground;
  FakeForeground source{foreground};
  CProgramWatch watch{&source, processes};

  void SetUp() override {
    mt::clear(*record);
    record->CurrentProfile = 0;
    processes.names = {{100, "quake3.exe"}, {200, "notepad.exe"}, {300, "sleep"}};
  }
  void bind(int p, std::u16string_view game_file) { platform::set_fixed_text(record->profiles[p].GameFile, game_file); }
};

TEST(GameFileNameTest, FileNameAndExtensionOfAnyPath) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\GAMES\\QUAKE3\\QUAKE3.EXE", u"QUAKE3.EXE"},
      {u"  \t quake3.exe \r\n", u"quake3.exe"},
      {u"/usr/games/quake3", u"quake3"},
      {u"C:/Games\\mixed/Quake3.exe", u"Quake3.exe"},
      {u"D:quake3.exe", u"quake3.exe"},
      {u"\\\\server\\share\\game.exe", u"game.exe"},
      {u"archive.tar.gz", u"archive.tar.gz"},
      {u"C:\\Games\\", u""},
      {u"   ", u""},
      {u"", u""},
      {u"1:game.exe", u"1:game.exe"},
      {std::u16string(u"game") + u'\x01' + u".exe", std::u16string(u"game") + u'\x01' + u".exe"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(mt::game_file_name(in), out) << platform::utf16_to_utf8(in);

  const char16_t lone[] = {u'g', 0xDC00, u'.', u'e', u'x', u'e'};
  EXPECT_EQ(mt::game_file_name(std::u16string_view(lone, 6)), u"");
  std::u16string huge = u"C:\\" + std::u16string(5000, u'n') + u".exe";
  EXPECT_EQ(mt::game_file_name(huge).size(), 5004u);
}

TEST_F(ProgramWatchTest, FullPathInCapitalsMatchesTheLowerCaseExecutable) {
  bind(2, u"C:\\Program Files\\Quake III\\QUAKE3.EXE");
  foreground = 100;
  EXPECT_EQ(watch.tick(*record), 2);
}

TEST_F(ProgramWatchTest, LowestBoundProfileWins) {
  bind(1, u"notepad.exe");
  bind(3, u"D:\\other\\NOTEPAD.EXE");
  bind(4, u"notepad.exe");
  foreground = 200;
  EXPECT_EQ(watch.tick(*record), 1);
}

TEST_F(ProgramWatchTest, NoSwitchWhenAlreadyCurrentOrNothingMatches) {
  bind(2, u"quake3.exe");
  record->CurrentProfile = 2;
  foreground = 100;
  EXPECT_EQ(watch.tick(*record), std::nullopt);
  foreground = 200;  // an unbound program
  EXPECT_EQ(watch.tick(*record), std::nullopt);
}

TEST_F(ProgramWatchTest, LeavingTheProgramKeepsTheProfile) {
  bind(3, u"quake3.exe");
  foreground = 100;
  std::optional<int> p = watch.tick(*record);
  ASSERT_EQ(p, 3);
  record->CurrentProfile = *p;
  for (std::optional<int> fg : {std::optional<int>(200), std::optional<int>(), std::optional<int>(999)}) {
    foreground = fg;
    EXPECT_EQ(watch.tick(*record), std::nullopt);
  }
  EXPECT_EQ(record->CurrentProfile, 3);
}

TEST(ReturnRuleTest, OnlyOnLeavingABoundProgramAndOnlyWhenOn) {
  using mt::FrontKind;
  const mt::ReturnToProfile on_to_1{true, 0}, off{false, 0}, on_to_5{true, 4}, broken{true, 7};
  const struct {
    bool bound_was_in_front;
    FrontKind now;
    mt::ReturnToProfile setting;
    int current;
    std::optional<int> to;
  } cases[] = {
      {true, FrontKind::unbound, on_to_1, 3, 0},               // left the game
      {true, FrontKind::unbound, on_to_5, 3, 4},
      {true, FrontKind::unbound, on_to_1, 0, std::nullopt},    // already there
      {true, FrontKind::unbound, off, 3, std::nullopt},        // off: the profile stays
      {false, FrontKind::unbound, on_to_1, 3, std::nullopt},   // unbound to unbound: the user's pick stays
      {true, FrontKind::bound, on_to_1, 3, std::nullopt},      // game to game: the binding decides
      {true, FrontKind::own, on_to_1, 3, std::nullopt},        // Option over the game
      {false, FrontKind::own, on_to_1, 3, std::nullopt},
      {true, FrontKind::unbound, broken, 3, std::nullopt},     // no such profile
      {true, FrontKind::unbound, on_to_1, -1, 0},              // no profile in use
  };
  for (const auto& c : cases)
    EXPECT_EQ(mt::profile_to_return_to(c.bound_was_in_front, c.now, c.setting, c.current), c.to)
        << c.bound_was_in_front << " " << static_cast<int>(c.now) << " " << c.setting.profile << " " << c.current;
}

// The way back through the watch, look after look: it returns once, as the
// bound program gives way, and never fights a profile picked while an
// unbound window stays in front.
TEST_F(ProgramWatchTest, ReturnsOnceOnLeavingABoundProgram) {
  processes.names[400] = "option";
  processes.names[500] = "foot";
  bind(2, u"quake3.exe");
  watch.set_return_to({true, 0});
  const struct {
    std::optional<int> front;  // the pid in front; nothing: no window
    int picked;                // the profile the user makes current before the look, -1: none
    std::optional<int> to;
  } steps[] = {
      {300, 1, std::nullopt},    // unbound in front, the user's pick stays
      {300, -1, std::nullopt},
      {500, -1, std::nullopt},   // another unbound window: still no bound program left
      {100, -1, 2},              // the game: its profile
      {100, -1, std::nullopt},
      {400, -1, std::nullopt},   // Option opened over the game counts neither way
      {100, -1, std::nullopt},
      {std::nullopt, -1, std::nullopt},  // nothing in front tells nothing
      {200, -1, 0},              // left the game for an unbound program: back to profile 1
      {200, 3, std::nullopt},    // a pick while it stays in front stays
      {300, -1, std::nullopt},   // nor does the next unbound window undo it
      {100, -1, 2},
      {400, -1, std::nullopt},
      {500, -1, 0},              // left through Option: back all the same
  };
  int n = 0;
  for (const auto& s : steps) {
    ++n;
    if (s.picked >= 0) record->CurrentProfile = s.picked;
    foreground = s.front;
    const std::optional<int> to = watch.tick(*record);
    EXPECT_EQ(to, s.to) << "step " << n;
    if (to) record->CurrentProfile = *to;
  }
  // Off: leaving the game keeps its profile.
  watch.set_return_to({false, 0});
  foreground = 100;
  record->CurrentProfile = *watch.tick(*record);
  foreground = 200;
  EXPECT_EQ(watch.tick(*record), std::nullopt);
  EXPECT_EQ(record->CurrentProfile, 2);
}

TEST_F(ProgramWatchTest, NoForegroundOrVanishedProcessEndsTheTick) {
  bind(1, u"quake3.exe");
  for (std::optional<int> fg : {std::optional<int>(), std::optional<int>(0), std::optional<int>(-1), std::optional<int>(12345)}) {
    foreground = fg;
    EXPECT_EQ(watch.tick(*record), std::nullopt);
  }
  CProgramWatch without_source(nullptr, processes);
  EXPECT_EQ(without_source.tick(*record), std::nullopt);
}

TEST_F(ProgramWatchTest, BadGameFilesNeverMatch) {
  processes.names[400] = "";
  processes.names[500] = "\xEF\xBF\xBD.exe";  // U+FFFD.exe
  bind(0, u"    ");
  bind(1, u"\t\r\n");
  const char16_t lone[] = {0xD800, u'.', u'e', u'x', u'e', 0};
  bind(2, lone);
  bind(3, u"C:\\games\\");
  for (int pid : {400, 500}) {
    foreground = pid;
    EXPECT_EQ(watch.tick(*record), std::nullopt) << pid;
  }
}

TEST_F(ProgramWatchTest, GameFileFillingTheWholeFieldIsCompared) {
  for (char16_t& c : record->profiles[4].GameFile) c = u'Z';  // no terminator
  processes.names[600] = std::string(500, 'z');
  foreground = 600;
  EXPECT_EQ(watch.tick(*record), 4);
}

TEST_F(ProgramWatchTest, ExecutableNamesAreComparedWhole) {
  bind(1, u"slee");
  bind(2, u"sleep.ex");
  foreground = 300;  // "sleep"
  EXPECT_EQ(watch.tick(*record), std::nullopt);
  bind(3, u"/bin/SLEEP");
  EXPECT_EQ(watch.tick(*record), 3);
  bind(0, u"sleep.exe");  // a native build of a Windows program drops ".exe"
  EXPECT_EQ(watch.tick(*record), std::nullopt) << "profile 0 is current";
  record->CurrentProfile = 4;
  EXPECT_EQ(watch.tick(*record), 0);
}

TEST(WindowsProgramTest, TheProgramAWineOrProtonProcessRuns) {
  using Args = std::vector<std::string>;
  const std::pair<Args, std::string> cases[] = {
      // What Wine writes over the arguments once the program runs.
      {{"C:\\Games\\Game.exe"}, "game.exe"},
      {{"Z:\\home\\ann\\.steam\\steam\\steamapps\\common\\Game\\Game.exe", "-windowed"}, "game.exe"},
      {{"C:\\Program Files\\Big Game\\BigGame.EXE -dx11 -fullscreen"}, "biggame.exe"},
      {{"\"C:\\Program Files (x86)\\My Game\\Launch.exe\" --fast"}, "launch.exe"},
      {{"C:\\windows\\system32\\notepad.exe"}, "notepad.exe"},
      // Loaders in front, as started.
      {{"/usr/lib/wine/wine64-preloader", "/usr/lib/wine/wine64", "C:\\windows\\system32\\notepad.exe"}, "notepad.exe"},
      {{"/usr/bin/WINE", "notepad"}, "notepad"},
      {{"wine64", "--debug", "  D:\\setup.exe  "}, "setup.exe"},
      // Proton's script and its verb, a Steam library's layout.
      {{"/home/ann/.steam/steam/steamapps/common/Proton 8.0/proton", "waitforexitandrun",
        "/home/ann/.steam/steam/steamapps/common/Game/game.exe"},
       "game.exe"},
      {{"wine", "run"}, "run"},  // a verb only after Proton's script
      // Nothing to name.
      {{"/usr/bin/wineserver", "--foreground"}, ""},
      {{"", "   ", "wine64-preloader"}, ""},
      {{"C:\\Games\\", "-x"}, ""},
      {{}, ""},
  };
  for (const auto& [args, program] : cases) {
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_EQ(mt::windows_program(args), program) << shown;
  }

  for (const char* loader : {"wine", "WINE64", "wine-preloader", "wine64-preloader", "wineserver", "proton"})
    EXPECT_TRUE(mt::is_wine_loader(loader)) << loader;
  for (const char* other : {"winecfg.exe", "winetricks", "wine64-preloader.exe", "python3", "", "steam"})
    EXPECT_FALSE(mt::is_wine_loader(other)) << other;
}

TEST(NameMatchTest, BoundNamesAgainstProgramNames) {
  struct Case {
    const char* bound;
    const char* name;
    bool may_be_cut;
    bool matches;
  };
  const Case cases[] = {
      {"game.exe", "game.exe", false, true},
      {"GAME.EXE", "game.exe", false, true},
      {"game.exe", "game", false, true},   // the native build
      {"Game", "game.exe", false, true},   // bound without ".exe"
      {"game.exe", "game.ex", false, false},
      {"game.exe.exe", "game", false, false},
      {".exe", ".exe", false, true},
      {".exe", "exe", false, false},
      {"game.exe", "", false, false},
      {"", "game", false, false},
      {"org.mozilla.firefox", "org.mozilla.firefox", false, true},
      {"firefox", "org.mozilla.firefox", false, false},
      // The kernel keeps the first 15 bytes of a process name.
      {"AVeryLongGameName.exe", "averylonggamena", true, true},
      {"AVeryLongGameName.exe", "averylonggamena", false, false},
      {"averylonggamenb.exe", "averylonggamena", true, false},
      {"averylonggamen", "averylonggamena", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mt::name_matches(c.bound, {c.name, c.may_be_cut}), c.matches) << c.bound << " / " << c.name;

  const std::pair<const char*, const char*> app_ids[] = {
      {"org.mozilla.firefox", "org.mozilla.firefox"},
      {"  org.kde.dolphin.desktop \n", "org.kde.dolphin"},
      {"foot", "foot"},
      {"   ", ""},
      {".desktop", ""},
  };
  for (const auto& [in, out] : app_ids) EXPECT_EQ(mt::app_id_name(in), out) << in;
}

TEST_F(ProgramWatchTest, WineProgramsMatchTheirWindowsName) {
  processes.names[700] = "wine64-preloader";
  processes.command_lines[700] = {"Z:\\home\\ann\\Games\\Quake3\\QUAKE3.EXE", "+set", "fs_game"};
  processes.names[701] = "wine";  // command line not readable: the process name
  processes.comms[701] = "notepad.exe";
  processes.names[702] = "wine64";  // neither names a program
  processes.comms[702] = "wine64";
  processes.names[703] = "wine64-preloader";
  processes.comms[703] = "averylonggamena";
  bind(1, u"notepad");
  bind(2, u"quake3.exe");
  bind(3, u"C:\\Games\\AVeryLongGameName.exe");
  const std::pair<int, std::optional<int>> cases[] = {{700, 2}, {701, 1}, {702, std::nullopt}, {703, 3}};
  for (const auto& [pid, profile] : cases) {
    foreground = pid;
    EXPECT_EQ(watch.tick(*record), profile) << pid;
  }

  // Binding the loader itself still switches on every Wine program, and the
  // lower profile wins over the Windows name.
  bind(0, u"wine64-preloader");
  record->CurrentProfile = 4;
  foreground = 700;
  EXPECT_EQ(watch.tick(*record), 0);

  // Only Wine's processes have their command line read.
  processes.command_lines_read.clear();
  foreground = 300;
  watch.tick(*record);
  foreground = 100;
  watch.tick(*record);
  EXPECT_TRUE(processes.command_lines_read.empty());
}

// What the profile panel's chooser offers: each window the watch looked at,
// newest first, by the name a profile would bind.
TEST_F(ProgramWatchTest, RecentProgramsNameWhatToBindNewestFirst) {
  using mt::RecentProgram;
  processes.names[700] = "wine64-preloader";
  processes.command_lines[700] = {"C:\\Games\\Quake3\\QUAKE3.EXE"};
  processes.names[703] = "wine64-preloader";
  processes.comms[703] = "averylonggamena";  // cut by the kernel: the app id is what binds
  processes.names[800] = "option";           // the suite's own window
  const struct {
    std::optional<int> pid;
    std::string app_id;
  } fronts[] = {{100, ""},   {std::nullopt, "org.gnome.Maps.desktop"}, {700, "quake3.exe"}, {703, "steam_app_9"},
                {800, "Option"}, {100, ""}};
  for (const auto& f : fronts) {
    foreground = f.pid;
    source.app_id = f.app_id;
    watch.tick(*record);
  }
  foreground.reset();
  source.app_id.clear();
  watch.tick(*record);  // no window: nothing noted
  EXPECT_EQ(watch.recent().list(), (std::vector<RecentProgram>{{"", "quake3.exe", "title"},
                                                               {"steam_app_9", "steam_app_9", "title"},
                                                               {"quake3.exe", "quake3.exe", "title"},
                                                               {"org.gnome.Maps", "", "title"}}));

  // A window seen again moves to the front once; the list stays short.
  mt::RecentPrograms recent;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "game" + std::to_string(i % 15);
    recent.note({"", i, "t" + std::to_string(i)}, {{name, false}});
  }
  ASSERT_EQ(recent.list().size(), mt::RecentPrograms::kKept);
  EXPECT_EQ(recent.list().front(), (RecentProgram{"", "game4", "t19"}));
  EXPECT_EQ(recent.list()[5].program, "game14");
}

TEST_F(ProgramWatchTest, AppIdsMatchWithOrWithoutAProcess) {
  bind(1, u"org.mozilla.firefox");
  bind(2, u"xterm");
  bind(3, u"quake3.exe");
  struct Case {
    std::optional<int> pid;
    const char* app_id;
    std::optional<int> profile;
  };
  const Case cases[] = {
      {std::nullopt, "org.mozilla.firefox", 1},      // a Wayland window: no pid
      {std::nullopt, "org.mozilla.firefox.desktop", 1},
      {std::nullopt, "XTerm", 2},                    // WM_CLASS's class
      {300, "org.mozilla.firefox", 1},               // bound to the app id, pid known
      {100, "org.mozilla.firefox", 1},               // both bound: the lower profile
      {100, "Quake3", 3},
      {12345, "quake3.exe", 3},                      // the process has gone: the class still counts
      {std::nullopt, "  ", std::nullopt},
      {std::nullopt, "firefox", std::nullopt},
  };
  for (const Case& c : cases) {
    foreground = c.pid;
    source.app_id = c.app_id;
    EXPECT_EQ(watch.tick(*record), c.profile) << c.app_id;
  }
}

TEST_F(ProgramWatchTest, ReportedWindowsTakeOverFromTheSource) {
  bind(2, u"quake3.exe");
  bind(3, u"org.mozilla.firefox");
  foreground = 100;
  EXPECT_EQ(watch.tick(*record), 2);
  watch.report({"org.mozilla.firefox", std::nullopt, "Mozilla Firefox"});
  EXPECT_EQ(watch.tick(*record), 3);
  foreground = 100;  // the source's answer no longer counts
  EXPECT_EQ(watch.tick(*record), 3);
  watch.report({"", 100, ""});
  EXPECT_EQ(watch.tick(*record), 2);
  watch.report({"", std::nullopt, "untitled"});  // a window that names nothing
  EXPECT_EQ(watch.tick(*record), std::nullopt);

  CProgramWatch bus_only(nullptr, processes);
  EXPECT_EQ(bus_only.tick(*record), std::nullopt);
  bus_only.report({"", 100, ""});
  EXPECT_EQ(bus_only.window_in_front()->pid, 100);
  EXPECT_EQ(bus_only.tick(*record), 2);
}

class RecordingSteps : public mt::ProfileSwitchSteps {
 public:
  std::vector<std::string> log;
  void publish_record(const mt::SettingsRecord& r) override { log.push_back("publish " + std::to_string(r.CurrentProfile)); }
  void post_select_profile_job(int p) override { log.push_back("job3 " + std::to_string(p)); }
  void apply_pointer_settings(mt::ProfileRecord& profile) override {
    log.push_back("pointer " + std::to_string(profile.MouseSpeed));
  }
  void notify_option() override { log.push_back("option"); }
  void notify_osd(int p) override { log.push_back("osd " + std::to_string(p)); }
};

TEST_F(ProgramWatchTest, SwitchRunsMonitorsStepsInOrder) {
  record->profiles[3].MouseSpeed = 14;
  RecordingSteps steps;
  EXPECT_TRUE(mt::switch_to_profile(*record, 3, steps));
  EXPECT_EQ(record->CurrentProfile, 3);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"publish 3", "job3 3", "pointer 14", "option", "osd 3"}));

  steps.log.clear();
  EXPECT_FALSE(mt::switch_to_profile(*record, 5, steps));
  EXPECT_FALSE(mt::switch_to_profile(*record, -1, steps));
  EXPECT_TRUE(steps.log.empty());
  EXPECT_EQ(record->CurrentProfile, 3);
}

// /proc as a folder of our own.
class ProcTableTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    char tmpl[] = "/tmp/desktop_proc_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
  }
  void TearDown() override { fs::remove_all(root); }
  void process(int pid, const char* exe_target, const char* comm) {
    fs::create_directories(root / std::to_string(pid));
    if (exe_target) fs::create_symlink(exe_target, root / std::to_string(pid) / "exe");
    if (comm) std::ofstream(root / std::to_string(pid) / "comm") << comm;
  }
};

TEST_F(ProcTableTest, ExecutableLinkThenCommand) {
  process(10, "/usr/Games/Quake3.X86_64", "quake3.x86_64\n");
  process(11, "/opt/game/Game.exe (deleted)", "Game.exe\n");
  process(12, nullptr, "kworker/0:1\n");  // kernel thread: no executable
  process(13, nullptr, nullptr);          // vanished while we looked
  process(14, "/usr/bin/wine64-preloader", "quake3.exe\n");
  mt::ProcProcessTable table(root.string());
  EXPECT_EQ(table.executable_name(10), "quake3.x86_64");
  EXPECT_EQ(table.executable_name(11), "game.exe");
  EXPECT_EQ(table.executable_name(12), "kworker/0:1");
  EXPECT_EQ(table.executable_name(13), std::nullopt);
  EXPECT_EQ(table.executable_name(14), "wine64-preloader");
  EXPECT_EQ(table.executable_name(15), std::nullopt);
  EXPECT_EQ(table.executable_name(0), std::nullopt);
  EXPECT_EQ(table.executable_name(-3), std::nullopt);
}

TEST_F(ProcTableTest, WineProcessesFromTheirCommandLine) {
  auto write = [&](int pid, const std::string& bytes) { std::ofstream(root / std::to_string(pid) / "cmdline") << bytes; };
  process(20, "/home/ann/.steam/steam/steamapps/common/Proton 8.0/files/bin/wine64-preloader", "Game.exe\n");
  write(20, "Z:\\home\\ann\\.steam\\steam\\steamapps\\common\\Game\\Game.exe\0-windowed\0\0\0"s);
  process(21, "/usr/lib/wine/wine64-preloader", "averylonggamena\n");  // no command line to read
  // Debian's wine64 running its notepad, as /proc shows it.
  process(23, "/usr/lib/wine/wine64", "notepad.exe\n");
  write(23, "C:\\windows\\system32\\notepad.exe"s + std::string(22, '\0'));
  process(22, "/usr/bin/sleep", "sleep\n");
  write(22, "sleep\0C:\\Games\\Game.exe\0"s);
  mt::ProcProcessTable table(root.string());

  EXPECT_EQ(table.command_line(20), (std::vector<std::string>{
                                         "Z:\\home\\ann\\.steam\\steam\\steamapps\\common\\Game\\Game.exe", "-windowed"}));
  EXPECT_EQ(table.process_name(20), "game.exe");
  EXPECT_TRUE(table.command_line(21).empty());
  EXPECT_TRUE(table.command_line(99).empty());
  EXPECT_EQ(table.process_name(99), std::nullopt);

  auto names = [&](int pid) {
    std::vector<std::string> out;
    for (const mt::ProgramName& n : mt::program_names({"", pid, ""}, table))
      out.push_back(n.name + (n.may_be_cut ? "*" : ""));
    return out;
  };
  EXPECT_EQ(names(20), (std::vector<std::string>{"wine64-preloader", "game.exe"}));
  EXPECT_EQ(names(21), (std::vector<std::string>{"wine64-preloader", "averylonggamena*"}));
  EXPECT_EQ(names(23), (std::vector<std::string>{"wine64", "notepad.exe"}));
  std::vector<std::string> with_class;
  for (const mt::ProgramName& n : mt::program_names({"notepad.exe", 23, "Untitled - Notepad"}, table)) with_class.push_back(n.name);
  EXPECT_EQ(with_class, (std::vector<std::string>{"wine64", "notepad.exe"})) << "each name once";
  std::size_t before = table.reads();
  EXPECT_EQ(names(22), (std::vector<std::string>{"sleep"})) << "a native program's arguments name nothing";
  EXPECT_EQ(table.reads() - before, 1u);
}

TEST_F(ProcTableTest, ReadsOnlyTheEntryAskedFor) {
  for (int pid = 1; pid <= 50; ++pid) process(pid, "/usr/bin/other", nullptr);
  process(77, "/usr/bin/target", nullptr);
  mt::ProcProcessTable table(root.string());
  EXPECT_EQ(table.executable_name(77), "target");
  EXPECT_EQ(table.reads(), 1u);
}

TEST(ProcTableRealTest, FindsThisProcess) {
  mt::ProcProcessTable table;
  std::optional<std::string> self = table.executable_name(static_cast<int>(getpid()));
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(*self, "desktop_actions_test");
}

}  // namespace
