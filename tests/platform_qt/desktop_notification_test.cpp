// Desktop notifications against a notification server of the test's own on
// a private session bus (dbus-daemon): what each call carries, that every
// notice replaces the one before, and a bus without a server.
#include "platform/qt/dbus/desktop_notification.h"
#include "tests/platform_qt/fake_notifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

using notification_test::FakeNotifications;
using notification_test::PrivateBus;

TEST(DesktopNotificationTest, EachNoticeReplacesTheOneBefore) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
  QDBusConnection server = bus.connect(QStringLiteral("server"));
  FakeNotifications fake;
  ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                    QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

  platform::DesktopNotification notice(QStringLiteral("Morvath T60R"), bus.connect(QStringLiteral("client")));
  ASSERT_TRUE(notice.available());
  std::vector<std::uint32_t> answers;
  QObject::connect(&notice, &platform::DesktopNotification::answered, [&](std::uint32_t id) { answers.push_back(id); });
  notice.show(QStringLiteral("morvath-t60r"), QStringLiteral("Profile 2"), QStringLiteral("<b>Sniper</b> & co"), 1500);
  // Two more before the server has answered the first: only the newest is
  // sent, and it replaces the first.
  notice.show(QStringLiteral("morvath-t60r"), QStringLiteral("Profile 3"), QStringLiteral("skipped"), 1500);
  notice.show(QStringLiteral("morvath-t60r"), QStringLiteral("Profile 4"), QStringLiteral("Default4"), 1500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 10000));
  EXPECT_EQ(answers, (std::vector<std::uint32_t>{7, 7}));
  notice.show(QStringLiteral("morvath-t60r"), QStringLiteral("Profile 5"), QStringLiteral("Default5"), -1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.calls.size() == 3; }, 10000));

  const auto& c = fake.calls;
  EXPECT_EQ(c[0].app, QStringLiteral("Morvath T60R"));
  EXPECT_EQ(c[0].icon, QStringLiteral("morvath-t60r"));
  EXPECT_EQ(c[0].summary, QStringLiteral("Profile 2"));
  EXPECT_EQ(c[0].body, QStringLiteral("&lt;b&gt;Sniper&lt;/b&gt; &amp; co")) << "a name is text, never markup";
  EXPECT_EQ(c[0].replaces, 0u);
  EXPECT_EQ(c[0].timeout, 1500);
  EXPECT_TRUE(c[0].transient);
  EXPECT_EQ(c[1].summary, QStringLiteral("Profile 4"));
  EXPECT_EQ(c[1].replaces, 7u);
  EXPECT_EQ(c[2].summary, QStringLiteral("Profile 5"));
  EXPECT_EQ(c[2].replaces, 7u);
  EXPECT_EQ(c[2].timeout, -1);
}

TEST(DesktopNotificationTest, NoServerNoNotice) {
  PrivateBus bus;
  ASSERT_TRUE(bus.ok());
  platform::DesktopNotification notice(QStringLiteral("Morvath T60R"), bus.connect(QStringLiteral("lonely")));
  EXPECT_FALSE(notice.available());
  std::vector<std::uint32_t> answers;
  QObject::connect(&notice, &platform::DesktopNotification::answered, [&](std::uint32_t id) { answers.push_back(id); });
  notice.show(QString(), QStringLiteral("Profile 1"), QString(), -1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10000));
  EXPECT_EQ(answers, (std::vector<std::uint32_t>{0}));
  EXPECT_EQ(notice.last_id(), 0u);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

