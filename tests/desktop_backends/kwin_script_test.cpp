#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/kde/kwin_script.h"
#include "script_runner.h"

namespace {

using platform::KWinScriptStatus;

// KWin's scripting interface as a table: what is loaded, which object paths
// are there and take run(), whether start() answers; every call is written
// down.
struct FakeKWin final : platform::KWinScripting {
  std::vector<std::string>* calls;
  bool leftover = false;
  int next_id = 0;  // -1: refuses
  std::vector<std::string> runnable;
  std::vector<std::string> objects;  // before the load
  bool start_answers = false;

  explicit FakeKWin(std::vector<std::string>* log) : calls(log) {}
  bool is_loaded(const std::string& plugin) override {
    calls->push_back("isScriptLoaded " + plugin);
    return leftover;
  }
  int load(const std::string& file, const std::string& plugin) override {
    calls->push_back("loadScript " + file + " " + plugin);
    return next_id;
  }
  bool run(const std::string& path) override {
    calls->push_back("run " + path);
    for (const std::string& p : runnable)
      if (p == path) return true;
    return false;
  }
  bool unload(const std::string& plugin) override {
    calls->push_back("unloadScript " + plugin);
    return true;
  }
  std::vector<std::string> script_objects() override {
    calls->push_back("objects");
    return objects;
  }
  bool run_loaded() override {
    calls->push_back("start");
    return start_answers;
  }
};

TEST(KWinFocusScriptTest, LoadsRunsAndUnloadsOnEachKWin) {
  struct Case {
    const char* what;
    bool leftover;
    std::vector<std::string> objects;  // before the load
    int id;
    std::vector<std::string> runnable;
    bool start_answers;
    KWinScriptStatus status;
    std::vector<std::string> calls;  // start() and then the end
  };
  const std::string f = "/run/user/1000/morvath-t60r/focus.js";
  const std::string p = "morvath-t60r-focus";
  const std::string is = "isScriptLoaded " + p, load = "loadScript " + f + " " + p, unload = "unloadScript " + p;
  const Case cases[] = {
      {"KWin 6", false, {"/Scripting/Script0"}, 3, {"/Scripting/Script3"}, true, KWinScriptStatus::running,
       {is, "objects", load, "run /Scripting/Script3", unload}},
      {"KWin 5", false, {}, 0, {"/0"}, true, KWinScriptStatus::running,
       {is, "objects", load, "run /Scripting/Script0", "run /0", unload}},
      {"a dead Monitor's script is still loaded", true, {}, 7, {"/Scripting/Script7"}, true,
       KWinScriptStatus::running, {is, unload, "objects", load, "run /Scripting/Script7", unload}},
      // KWin 5 after script 0 of two was unloaded: ours is numbered 1 too.
      // The other script's object must not be run; start() runs ours.
      {"our number is another script's", false, {"/1"}, 1, {"/1"}, true, KWinScriptStatus::running,
       {is, "objects", load, "run /Scripting/Script1", "start", unload}},
      {"our number is another script's, and start() fails", false, {"/1"}, 1, {"/1"}, false,
       KWinScriptStatus::not_started, {is, "objects", load, "run /Scripting/Script1", "start", unload}},
      {"no KWin: nothing to unload at the end", false, {}, -1, {}, false, KWinScriptStatus::refused,
       {is, "objects", load}},
      {"loaded but never run: taken out at once", false, {}, 2, {}, false, KWinScriptStatus::not_started,
       {is, "objects", load, "run /Scripting/Script2", "run /2", "start", unload}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> calls;
    {
      auto kwin = std::make_unique<FakeKWin>(&calls);
      kwin->leftover = c.leftover;
      kwin->objects = c.objects;
      kwin->next_id = c.id;
      kwin->runnable = c.runnable;
      kwin->start_answers = c.start_answers;
      platform::KWinFocusScript script(std::move(kwin));
      EXPECT_EQ(script.start(f), c.status);
      EXPECT_EQ(script.running(), c.status == KWinScriptStatus::running);
      script.stop();
      script.stop();  // a second stop, and the destructor, unload nothing more
    }
    EXPECT_EQ(calls, c.calls);
  }
}

TEST(KWinFocusScriptTest, ScriptObjectsOfEitherKWin) {
  // Introspection's child nodes of "/" and of "/Scripting", as KWin 5.27
  // and 6 name them, among KWin's other objects.
  EXPECT_EQ(platform::kwin_script_objects({"0", "12", "ColorCorrect", "Scripting", "1a", "", "-1"},
                                          {"Script3", "Script", "ScriptX", "Script04", "script5", "Scripts"}),
            (std::vector<std::string>{"/0", "/12", "/Scripting/Script3", "/Scripting/Script04"}));
  EXPECT_TRUE(platform::kwin_script_objects({}, {}).empty());
}

TEST(KWinFocusScriptTest, NoFileNoCall) {
  std::vector<std::string> calls;
  platform::KWinFocusScript script(std::make_unique<FakeKWin>(&calls));
  EXPECT_EQ(script.start(""), KWinScriptStatus::no_file);
  EXPECT_TRUE(calls.empty());
}

TEST(KWinFocusScriptTest, WrittenFileIsTheShippedScript) {
  char folder[] = "/tmp/mt-kwin-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const std::string dir = std::string(folder) + "/";
  const std::string shipped = mt_test::read_text(std::string(MT_SOURCE_DIR) + "/packaging/kwin/morvath-t60r-focus.js");
  ASSERT_FALSE(shipped.empty());
  // Twice: the second write replaces the first whole.
  for (int i = 0; i < 2; ++i) {
    const std::string path = platform::write_kwin_focus_script(dir);
    ASSERT_EQ(path, dir + "morvath-t60r-focus.js");
    EXPECT_EQ(mt_test::read_text(path), shipped);
  }
  EXPECT_EQ(platform::write_kwin_focus_script(dir + "missing/"), "");
  std::remove((dir + "morvath-t60r-focus.js").c_str());
  rmdir(folder);
  EXPECT_EQ(platform::write_kwin_focus_script(""), "");
}

// The script under node, with a workspace of either KWin: each activation,
// and the window active at load, becomes one WindowActivated call of (sus).
TEST(KWinFocusScriptTest, ScriptReportsActivationsOnBothKWinApis) {
  if (!mt_test::have_node()) GTEST_SKIP() << "node is not installed";
  const std::string harness = R"js(
const calls = [];
function callDBus(...a) { calls.push(a); }
function signal() { const s = { slots: [], connect(f) { s.slots.push(f); }, emit(w) { s.slots.forEach(f => f(w)); } }; return s; }
const game = { resourceClass: "steam_app_620", pid: 4242, caption: "Portal 2" };
const odd = { resourceClass: undefined, pid: -1, caption: null };
const workspace = KWIN6 ? { windowActivated: signal(), activeWindow: { resourceClass: "org.kde.konsole", pid: 17, caption: "~" } }
                        : { clientActivated: signal(), activeClient: null };
eval(SCRIPT);
const s = KWIN6 ? workspace.windowActivated : workspace.clientActivated;
s.emit(game); s.emit(null); s.emit(odd);
console.log(JSON.stringify(calls));
)js";
  const std::string script = platform::kwin_focus_script_text();
  const std::string target = R"("com.draveo.MorvathT60R","/com/draveo/MorvathT60R","com.draveo.MorvathT60R.Focus","WindowActivated")";
  for (bool kwin6 : {false, true}) {
    SCOPED_TRACE(kwin6 ? "KWin 6" : "KWin 5");
    std::string program = "const KWIN6 = " + std::string(kwin6 ? "true" : "false") + ";\nconst SCRIPT = " +
                          "String.raw`" + script + "`;\n" + harness;
    std::string expected = "[";
    if (kwin6) expected += "[" + target + R"(,"org.kde.konsole",17,"~"],)";
    expected += "[" + target + R"(,"steam_app_620",4242,"Portal 2"],)";
    expected += "[" + target + R"(,"",0,""]])";
    EXPECT_EQ(mt_test::run_node(program), expected + "\n");
  }
}

}  // namespace
