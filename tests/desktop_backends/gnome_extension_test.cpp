#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/gnome/gnome_extension.h"
#include "script_runner.h"

namespace {

using platform::GnomeExtensionState;

TEST(GnomeExtensionTest, ShellAnswersGiveTheState) {
  struct Case {
    bool answered;
    std::optional<double> state;
    GnomeExtensionState want;
  } const cases[] = {
      {false, std::nullopt, GnomeExtensionState::no_shell},
      {true, std::nullopt, GnomeExtensionState::missing},  // an empty a{sv}: not installed
      {true, 1.0, GnomeExtensionState::enabled},
      {true, 2.0, GnomeExtensionState::disabled},
      {true, 6.0, GnomeExtensionState::disabled},  // initialized, never enabled
      {true, 3.0, GnomeExtensionState::failed},
      {true, 4.0, GnomeExtensionState::wrong_shell},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::gnome_extension_state(c.answered, c.state), c.want);
  // Only one of the two extensions fits the Shell: the other being out of
  // date or missing is no problem when this one is enabled.
  using S = GnomeExtensionState;
  EXPECT_EQ(platform::better_gnome_extension_state(S::wrong_shell, S::enabled), S::enabled);
  EXPECT_EQ(platform::better_gnome_extension_state(S::disabled, S::wrong_shell), S::disabled);
  EXPECT_EQ(platform::better_gnome_extension_state(S::missing, S::missing), S::missing);
  EXPECT_EQ(platform::gnome_extension_problem(S::enabled), "");
  for (S s : {S::disabled, S::failed, S::wrong_shell, S::missing, S::no_shell})
    EXPECT_NE(platform::gnome_extension_problem(s).find(platform::kGnomeFocusExtension), std::string::npos);
  // The command offered enables the extension the Shell runs (GNOME 43's is
  // the legacy one; enabling the other there does nothing).
  for (const char* uuid : {platform::kGnomeFocusExtension, platform::kGnomeFocusExtensionLegacy})
    EXPECT_NE(platform::gnome_extension_problem(S::disabled, uuid).find(std::string("(gnome-extensions enable ") + uuid +
                                                                         ")"),
              std::string::npos)
        << uuid;
}

// Both extensions under node with a stand-in Shell: the focus window at
// enable and at each focus change goes out as one (sus) call; after disable
// nothing does. The module form is run with its imports replaced by the same
// stand-ins.
TEST(GnomeExtensionTest, ExtensionsReportFocusChanges) {
  if (!mt_test::have_node()) GTEST_SKIP() << "node is not installed";
  const std::string stand_ins = R"js(
const calls = [];
const GLib = { Variant: class { constructor(t, v) { this.t = t; this.v = v; } } };
const Gio = { DBusCallFlags: { NO_AUTO_START: 1 },
              DBus: { session: { call(dest, path, iface, method, params) { calls.push([dest, path, iface, method, params.t, ...params.v]); } } } };
const imports = { gi: { Gio, GLib } };
class Extension { constructor(meta) { this.metadata = meta; } }
function win(cls, pid, title) { return { get_wm_class: () => cls, get_pid: () => pid, get_title: () => title }; }
const global = { display: { focus_window: win("org.gnome.Terminal", 17, "~"), handlers: new Map(), next: 1,
  connect(sig, f) { const id = this.next++; this.handlers.set(id, f); return id; },
  disconnect(id) { this.handlers.delete(id); },
  focus(w) { this.focus_window = w; this.handlers.forEach(f => f()); } } };
)js";
  const std::string drive = R"js(
const ext = make();
ext.enable();
global.display.focus(win("steam_app_620", 4242, "Portal 2"));
global.display.focus(null);
global.display.focus(win(null, -1, null));
ext.disable();
global.display.focus(win("later", 5, "x"));
console.log(JSON.stringify(calls));
)js";
  const std::string target = R"x("com.draveo.MorvathT60R","/com/draveo/MorvathT60R","com.draveo.MorvathT60R.Focus","WindowActivated","(sus)")x";
  const std::string expected = "[[" + target + R"(,"org.gnome.Terminal",17,"~"],[)" + target +
                               R"(,"steam_app_620",4242,"Portal 2"],[)" + target + R"(,"",0,""]])" + "\n";
  const std::string dir = std::string(MT_SOURCE_DIR) + "/packaging/gnome-shell/";

  std::string legacy = mt_test::read_text(dir + "legacy/extension.js");
  ASSERT_FALSE(legacy.empty());
  legacy = std::regex_replace(legacy, std::regex("const \\{ Gio, GLib \\} = imports.gi;"), "");
  EXPECT_EQ(mt_test::run_node(stand_ins + legacy + "\nconst make = () => init();\n" + drive), expected) << "43-44";

  std::string modules = mt_test::read_text(dir + "modules/extension.js");
  ASSERT_FALSE(modules.empty());
  modules = std::regex_replace(modules, std::regex("import [^\\n]*\\n"), "");
  modules = std::regex_replace(modules, std::regex("export default class"), "class");
  EXPECT_EQ(mt_test::run_node(stand_ins + modules + "\nconst make = () => new FocusReporter({});\n" + drive), expected)
      << "45+";
}

}  // namespace
