// Option's read of Monitor's DesktopSupport against a Monitor stand-in on a
// private session bus: the table as Monitor serves it, and nothing from a
// value of another shape or without Monitor.
#include "option/desktop_support_reader.h"
#include "tests/platform_qt/fake_notifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QTest>

#include <optional>

using StringMap = QMap<QString, QString>;

namespace {

using notification_test::PrivateBus;

// Monitor's object, as far as the property goes.
class FakeMonitor : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.draveo.MorvathT60R.Device")
  Q_PROPERTY(StringMap DesktopSupport READ support)

 public:
  StringMap support() const { return support_; }
  StringMap support_;
};

// A Monitor whose property has another shape.
class OddMonitor : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.draveo.MorvathT60R.Device")
  Q_PROPERTY(QStringList DesktopSupport READ support)

 public:
  QStringList support() const { return {QStringLiteral("tray"), QStringLiteral("x11")}; }
};

std::optional<mt::DesktopSupportEntries> read_once(mt::DesktopSupportReader& reader) {
  std::optional<mt::DesktopSupportEntries> got;
  reader.read([&](mt::DesktopSupportEntries e) { got = std::move(e); });
  // No answer in time is nothing: the callers assert on it.
  return QTest::qWaitFor([&] { return got.has_value(); }, 10000) ? got : std::nullopt;
}

TEST(DesktopSupportReaderTest, ReadsMonitorsTableAndNothingElse) {
  qDBusRegisterMetaType<StringMap>();
  PrivateBus bus;
  ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
  mt::DesktopSupportReader reader(nullptr, bus.connect(QStringLiteral("option")));
  auto none = read_once(reader);
  ASSERT_TRUE(none.has_value()) << "no answer without Monitor";
  EXPECT_TRUE(none->empty());

  int changes = 0;
  QObject::connect(&reader, &mt::DesktopSupportReader::changed, [&] { ++changes; });
  QDBusConnection monitor = bus.connect(QStringLiteral("monitor"));
  FakeMonitor fake;
  fake.support_ = {{"tray", "statusnotifier"}, {"foreground", "wlroots"}};
  ASSERT_TRUE(monitor.registerObject(QStringLiteral("/com/draveo/MorvathT60R"), &fake,
                                     QDBusConnection::ExportAllProperties));
  ASSERT_TRUE(monitor.registerService(QStringLiteral("com.draveo.MorvathT60R")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10000)) << "Monitor's start is a change";
  auto got = read_once(reader);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, (mt::DesktopSupportEntries{{"foreground", "wlroots"}, {"tray", "statusnotifier"}}));

  // Monitor tells of changes; only one of the table counts.
  auto tell = [&](const char* property) {
    QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/com/draveo/MorvathT60R"),
                                                QStringLiteral("org.freedesktop.DBus.Properties"),
                                                QStringLiteral("PropertiesChanged"));
    m << QStringLiteral("com.draveo.MorvathT60R.Device") << QVariantMap{{QString::fromLatin1(property), 1u}}
      << QStringList();
    ASSERT_TRUE(monitor.send(m));
  };
  tell("CpiLevel");
  tell("DesktopSupport");
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 10000));
  tell("CpiLevel");
  ASSERT_TRUE(read_once(reader).has_value());  // a round trip after the last signal: it has been handled
  EXPECT_EQ(changes, 2);

  // Only the newest of two reads is told.
  int told = 0;
  std::optional<mt::DesktopSupportEntries> last;
  reader.read([&](mt::DesktopSupportEntries) { ++told; });
  reader.read([&](mt::DesktopSupportEntries e) {
    ++told;
    last = std::move(e);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return last.has_value(); }, 10000));
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);

  // A value of another shape (a list where the table should be) is no table.
  monitor.unregisterObject(QStringLiteral("/com/draveo/MorvathT60R"));
  OddMonitor odd;
  ASSERT_TRUE(monitor.registerObject(QStringLiteral("/com/draveo/MorvathT60R"), &odd,
                                     QDBusConnection::ExportAllProperties));
  auto odd_answer = read_once(reader);
  ASSERT_TRUE(odd_answer.has_value());
  EXPECT_TRUE(odd_answer->empty());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#include "desktop_support_reader_test.moc"
