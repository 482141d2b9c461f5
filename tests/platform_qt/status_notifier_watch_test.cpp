// The watch over the panels' StatusNotifierWatcher, against a watcher of the
// test's own on a private session bus. The watcher runs on a thread of its
// own, so it answers while the watch waits for an answer (probe).
#include "platform/qt/dbus/status_notifier_watch.h"
#include "tests/platform_qt/fake_notifications.h"
#include "tests/platform_qt/fake_status_notifier_watcher.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <functional>
#include <vector>

namespace {

using notification_test::FakeStatusNotifierWatcher;
using notification_test::PrivateBus;

// A panel: its watcher on its own thread and connection, started and ended
// as a panel does.
class Panel {
 public:
  explicit Panel(PrivateBus& bus) {
    thread_.start();
    context_.moveToThread(&thread_);
    on_thread([&] { watcher_ = new FakeStatusNotifierWatcher(bus.connect(QStringLiteral("panel"))); });
  }
  ~Panel() {
    on_thread([&] { delete watcher_; });
    thread_.quit();
    thread_.wait();
  }
  bool start() {
    bool ok = false;
    on_thread([&] { ok = watcher_->start(); });
    return ok;
  }
  void stop() {
    on_thread([&] { watcher_->stop(); });
  }
  void add_host() {
    on_thread([&] { watcher_->add_host(); });
  }
  void remove_host() {
    on_thread([&] { watcher_->remove_host(); });
  }

 private:
  void on_thread(const std::function<void()>& f) { QMetaObject::invokeMethod(&context_, f, Qt::BlockingQueuedConnection); }

  QThread thread_;
  QObject context_;
  FakeStatusNotifierWatcher* watcher_ = nullptr;
};

// Each change the watch tells, in order.
struct Told {
  explicit Told(platform::StatusNotifierWatch& watch) {
    QObject::connect(&watch, &platform::StatusNotifierWatch::changed, [this](bool there) { seen.push_back(there); });
  }
  bool wait_for(std::size_t n) {
    return QTest::qWaitFor([&] { return seen.size() >= n; }, 10000);
  }
  std::vector<bool> seen;
};

// The panel starts after the program: a watcher alone is not yet a host; the
// host registering is. The panel ending and starting again is followed too.
TEST(StatusNotifierWatchTest, FollowsAPanelThatComesLaterGoesAndComesBack) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
  platform::StatusNotifierWatch watch(bus.connect(QStringLiteral("program")));
  Told told(watch);
  EXPECT_FALSE(watch.probe(2000)) << "no watcher on the bus yet";

  Panel panel(bus);
  ASSERT_TRUE(panel.start());
  panel.add_host();
  ASSERT_TRUE(told.wait_for(1));
  EXPECT_EQ(told.seen, std::vector<bool>{true}) << "a watcher without its host is not told as a host";
  EXPECT_TRUE(watch.host_there());

  panel.remove_host();
  ASSERT_TRUE(told.wait_for(2));
  EXPECT_FALSE(watch.host_there());

  panel.add_host();
  ASSERT_TRUE(told.wait_for(3));
  panel.stop();
  ASSERT_TRUE(told.wait_for(4));
  EXPECT_FALSE(watch.host_there()) << "the watcher's name went";

  ASSERT_TRUE(panel.start());
  panel.add_host();
  ASSERT_TRUE(told.wait_for(5));
  EXPECT_EQ(told.seen, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_TRUE(watch.host_there());
}

// A panel already up is found by the first look, which waits for its answer.
TEST(StatusNotifierWatchTest, ProbeFindsAPanelAlreadyThere) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  Panel panel(bus);
  ASSERT_TRUE(panel.start());
  platform::StatusNotifierWatch watch(bus.connect(QStringLiteral("program")));
  EXPECT_FALSE(watch.probe(2000)) << "the watcher is up, its host not yet";
  panel.add_host();
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.host_there(); }, 10000));
  platform::StatusNotifierWatch second(bus.connect(QStringLiteral("second")));
  EXPECT_TRUE(second.probe(2000));
}

TEST(StatusNotifierWatchTest, NoBusNoHost) {
  platform::StatusNotifierWatch watch(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                    QStringLiteral("nowhere")));
  EXPECT_FALSE(watch.probe(100));
  EXPECT_FALSE(watch.host_there());
}

}  // namespace
