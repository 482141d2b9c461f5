#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_compositor.h"
#include "platform/wayland/toplevel_tracker.h"
#include "platform/wayland/wlr_foreground.h"

namespace {

using platform::ToplevelTracker;

std::string shown(const std::optional<platform::ForegroundWindow>& w) {
  return w ? w->app_id + "|" + w->title : "none";
}

TEST(ToplevelTrackerTest, EventsTakeEffectAtDone) {
  const uint32_t active[] = {ToplevelTracker::kActivated};
  const uint32_t maximized_active_fullscreen[] = {0, ToplevelTracker::kActivated, 3};
  const uint32_t maximized[] = {0};
  ToplevelTracker t;
  t.created(1);
  t.app_id(1, "foot");
  t.title(1, "~");
  t.states(1, active, 1);
  EXPECT_EQ(shown(t.activated()), "none") << "nothing before done";
  t.done(1);
  EXPECT_EQ(shown(t.activated()), "foot|~");

  t.title(1, "vim");
  EXPECT_EQ(shown(t.activated()), "foot|~");
  t.done(1);
  EXPECT_EQ(shown(t.activated()), "foot|vim");

  // Focus moves: the new window says activated, the old one no longer.
  t.created(2);
  t.app_id(2, "org.mozilla.firefox");
  t.states(2, maximized_active_fullscreen, 3);
  t.done(2);
  t.states(1, maximized, 1);
  t.done(1);
  EXPECT_EQ(shown(t.activated()), "org.mozilla.firefox|");
  t.states(2, nullptr, 0);
  t.done(2);
  EXPECT_EQ(shown(t.activated()), "none");
  EXPECT_EQ(t.windows(), 2u);
}

TEST(ToplevelTrackerTest, APidStaysWithItsWindow) {
  const uint32_t active[] = {ToplevelTracker::kActivated};
  ToplevelTracker t;
  t.created(1);
  t.app_id(1, "foot");
  t.states(1, active, 1);
  t.done(1);
  const auto first = t.activation();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->id, 1u);
  t.set_pid(1, 4242);
  t.set_pid(7, 1);  // unknown: ignored
  t.title(1, "vim");
  t.done(1);
  EXPECT_EQ(t.activated()->pid, 4242) << "a later done keeps it";
  EXPECT_EQ(t.activation()->serial, first->serial) << "the same activation";
  t.states(1, nullptr, 0);
  t.done(1);
  EXPECT_FALSE(t.activation());
  t.states(1, active, 1);
  t.done(1);
  EXPECT_GT(t.activation()->serial, first->serial) << "activated anew";
  EXPECT_EQ(t.activated()->pid, 4242);
  // A handle given again by the compositor is a new window.
  t.closed(1);
  t.created(1);
  t.states(1, active, 1);
  t.done(1);
  EXPECT_EQ(t.activated()->pid, std::nullopt);
}

TEST(ToplevelTrackerTest, TheLastActivatedOfSeveralAndClosing) {
  const uint32_t active[] = {ToplevelTracker::kActivated};
  ToplevelTracker t;
  for (ToplevelTracker::Id id : {10u, 20u}) {
    t.created(id);
    t.app_id(id, id == 10 ? "ten" : "twenty");
  }
  t.states(20, active, 1);
  t.done(20);
  t.states(10, active, 1);  // a second seat's focus
  t.done(10);
  EXPECT_EQ(shown(t.activated()), "ten|");
  t.title(20, "changed");  // a later done of a window active all along
  t.done(20);
  EXPECT_EQ(shown(t.activated()), "ten|");
  t.closed(10);
  EXPECT_EQ(shown(t.activated()), "twenty|changed");
  t.closed(20);
  t.closed(20);
  t.done(99);  // unknown handles change nothing
  EXPECT_EQ(shown(t.activated()), "none");
  EXPECT_EQ(t.windows(), 0u);
  t.created(5);
  t.states(5, active, 1);
  t.done(5);
  t.clear();
  EXPECT_EQ(shown(t.activated()), "none");
}

class WlrForegroundTest : public ::testing::Test {
 protected:
  FakeCompositor compositor;
  void SetUp() override { ASSERT_TRUE(compositor.ok()); }
};

TEST_F(WlrForegroundTest, FollowsTheActivatedWindow) {
  int terminal = compositor.open_window("foot", "~");
  compositor.activate(terminal);
  platform::WlrForeground source(compositor.socket().c_str());
  ASSERT_TRUE(source.available());
  EXPECT_GE(source.fd(), 0);
  EXPECT_STREQ(source.backend_name(), "wlroots");
  EXPECT_EQ(shown(source.foreground_window()), "foot|~") << "windows open before the start are known";
  EXPECT_EQ(source.foreground_window()->pid, std::nullopt);

  int browser = compositor.open_window("org.mozilla.firefox", "Start");
  EXPECT_EQ(shown(source.foreground_window()), "foot|~");
  compositor.activate(browser);
  ASSERT_TRUE(source.dispatch());
  EXPECT_EQ(shown(source.foreground_window()), "org.mozilla.firefox|Start");
  compositor.set_title(browser, "News");
  EXPECT_EQ(shown(source.foreground_window()), "org.mozilla.firefox|News");

  compositor.close_window(browser);
  EXPECT_EQ(shown(source.foreground_window()), "none") << "the closed window is not in front";
  for (int i = 0; i < 100 && compositor.destroyed_handles() < 1; ++i) {
  }
  EXPECT_EQ(compositor.destroyed_handles(), 1) << "the closed window's handle is given back";
  compositor.activate(terminal);
  EXPECT_EQ(shown(source.foreground_window()), "foot|~");
}

TEST_F(WlrForegroundTest, ADamagedStateArrayReadsItsWholeValues) {
  int game = compositor.open_window("game.exe", "Game");
  platform::WlrForeground source(compositor.socket().c_str());
  ASSERT_TRUE(source.available());
  EXPECT_EQ(shown(source.foreground_window()), "none");
  const uint32_t activated = ToplevelTracker::kActivated;
  std::string bytes(reinterpret_cast<const char*>(&activated), 4);
  compositor.send_raw_state(game, bytes + "\x01");
  EXPECT_EQ(shown(source.foreground_window()), "game.exe|Game");
  compositor.send_raw_state(game, "\x02\x00\x00");
  EXPECT_EQ(shown(source.foreground_window()), "none");
}

TEST_F(WlrForegroundTest, AnEndedManagerOrConnectionLeavesNoWindow) {
  for (bool finish : {true, false}) {
    int w = compositor.open_window("foot", "~");
    compositor.activate(w);
    platform::WlrForeground source(compositor.socket().c_str());
    ASSERT_TRUE(source.available());
    EXPECT_EQ(shown(source.foreground_window()), "foot|~");
    if (finish)
      compositor.finish();
    else
      compositor.drop_clients();
    EXPECT_FALSE(source.dispatch()) << finish;
    EXPECT_FALSE(source.available());
    EXPECT_EQ(source.fd(), -1);
    EXPECT_EQ(shown(source.foreground_window()), "none");
    EXPECT_FALSE(source.dispatch());
  }
}

// The compositor's IPC as a script: the answer it gives now, and how often
// it was asked.
class ScriptedFocus final : public platform::FocusedWindowQuery {
 public:
  platform::FocusAnswer answer;
  int asked = 0;
  void focus(const char* app_id, const char* title, std::optional<int> pid) {
    answer = {platform::FocusQueryStatus::ok, platform::ForegroundWindow{app_id, pid, title}};
  }
  platform::FocusAnswer focused_window() override {
    ++asked;
    return answer;
  }
  const char* name() const override { return "scripted"; }
};

std::string with_pid(const std::optional<platform::ForegroundWindow>& w) {
  return shown(w) + (w && w->pid ? " pid " + std::to_string(*w->pid) : "");
}

TEST_F(WlrForegroundTest, ThePidFromTheCompositorsIpcForTheSameWindowOnly) {
  int terminal = compositor.open_window("foot", "~");
  compositor.activate(terminal);
  platform::WlrForeground source(compositor.socket().c_str());
  ASSERT_TRUE(source.available());
  auto owned = std::make_unique<ScriptedFocus>();
  ScriptedFocus& ipc = *owned;
  std::vector<platform::FocusQueryStatus> failures;
  source.set_focus_query(std::move(owned), [&](platform::FocusQueryStatus s) { failures.push_back(s); });

  ipc.focus("foot", "~", 4242);
  EXPECT_EQ(with_pid(source.foreground_window()), "foot|~ pid 4242");
  ipc.focus("foot", "~", 1);
  EXPECT_EQ(with_pid(source.foreground_window()), "foot|~ pid 4242") << "a window's pid is kept";
  EXPECT_EQ(ipc.asked, 1);

  // The focus moved on before the compositor was asked: its answer names
  // another window, whose pid is not this one's.
  int browser = compositor.open_window("org.mozilla.firefox", "Start");
  compositor.activate(browser);
  ipc.focus("foot", "~", 4242);
  EXPECT_EQ(with_pid(source.foreground_window()), "org.mozilla.firefox|Start");
  EXPECT_EQ(ipc.asked, 2);
  EXPECT_EQ(with_pid(source.foreground_window()), "org.mozilla.firefox|Start");
  EXPECT_EQ(ipc.asked, 2) << "asked once per activation, not at every poll";
  // A new title (the compositor told it first) is asked about again.
  ipc.focus("org.mozilla.firefox", "News", 777);
  compositor.set_title(browser, "News");
  EXPECT_EQ(with_pid(source.foreground_window()), "org.mozilla.firefox|News pid 777");
  EXPECT_EQ(ipc.asked, 3);

  compositor.activate(terminal);
  EXPECT_EQ(with_pid(source.foreground_window()), "foot|~ pid 4242");
  EXPECT_EQ(ipc.asked, 3) << "a window with its pid needs no question";

  // No answer: no pid, the log hears why; asked again at the next activation.
  int game = compositor.open_window("game", "Game");
  compositor.activate(game);
  ipc.answer = {platform::FocusQueryStatus::timed_out, {}};
  EXPECT_EQ(with_pid(source.foreground_window()), "game|Game");
  EXPECT_EQ(failures, std::vector<platform::FocusQueryStatus>{platform::FocusQueryStatus::timed_out});
  compositor.activate(terminal);
  EXPECT_EQ(with_pid(source.foreground_window()), "foot|~ pid 4242");
  ipc.focus("game", "Game", 99);
  compositor.activate(game);
  EXPECT_EQ(with_pid(source.foreground_window()), "game|Game pid 99");
  EXPECT_EQ(ipc.asked, 5);
  EXPECT_EQ(failures.size(), 1u) << "a refusal for another window is no failure";
}

TEST(WlrForegroundStartTest, NoCompositorOrNoProtocol) {
  FakeCompositor without(false);
  ASSERT_TRUE(without.ok());
  platform::WlrForeground a(without.socket().c_str());
  EXPECT_FALSE(a.available());
  EXPECT_EQ(a.fd(), -1);
  EXPECT_EQ(a.foreground_window(), std::nullopt);

  platform::WlrForeground b("/nonexistent/wayland-socket");
  EXPECT_FALSE(b.available());
  EXPECT_FALSE(b.dispatch());
}

}  // namespace
