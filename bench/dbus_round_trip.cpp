// SetCurrentProfile on Monitor's session-bus service until the
// PropertiesChanged that shows the new profile arrives, N times, switching
// between profiles 1 and 2; each call's reply (sent once the files are
// saved) is awaited before the next call. Prints two lines of sorted times in
// ms, "signal ..." and "reply ...", for bench/dbus_calls.py to summarise.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

class Waiter : public QObject {
  Q_OBJECT
 public:
  uint wanted = 0;
  bool seen = false;
  QEventLoop loop;

 public slots:
  void changed(const QDBusMessage& m) {
    const QVariantMap props = qdbus_cast<QVariantMap>(m.arguments().value(1).value<QDBusArgument>());
    if (props.contains("CurrentProfile") && props.value("CurrentProfile").toUInt() == wanted) {
      seen = true;
      loop.quit();
    }
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 100;
  QDBusConnection bus = QDBusConnection::sessionBus();
  Waiter waiter;
  if (!bus.connect("com.draveo.MorvathT60R", "/com/draveo/MorvathT60R", "org.freedesktop.DBus.Properties",
                   "PropertiesChanged", &waiter, SLOT(changed(QDBusMessage)))) {
    std::fprintf(stderr, "cannot listen: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  std::vector<double> ms, replies;
  const int warm_up = 10;
  for (int i = 0; i < warm_up + n; ++i) {
    waiter.wanted = 1 + static_cast<uint>(i % 2);
    waiter.seen = false;
    QDBusMessage call = QDBusMessage::createMethodCall("com.draveo.MorvathT60R", "/com/draveo/MorvathT60R",
                                                       "com.draveo.MorvathT60R.Device", "SetCurrentProfile");
    call << QVariant::fromValue(waiter.wanted);
    const auto t0 = std::chrono::steady_clock::now();
    QDBusPendingCall pending = bus.asyncCall(call);
    QTimer::singleShot(5000, &waiter.loop, &QEventLoop::quit);
    if (!waiter.seen) waiter.loop.exec();
    const auto t1 = std::chrono::steady_clock::now();
    if (!waiter.seen) {
      std::fprintf(stderr, "no PropertiesChanged within 5 s\n");
      return 1;
    }
    pending.waitForFinished();
    const auto t2 = std::chrono::steady_clock::now();
    if (pending.isError()) {
      std::fprintf(stderr, "SetCurrentProfile: %s\n", qPrintable(pending.error().message()));
      return 1;
    }
    if (i >= warm_up) {
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      replies.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
  }
  for (auto* list : {&ms, &replies}) {
    std::sort(list->begin(), list->end());
    std::printf(list == &ms ? "signal" : "reply");
    for (double v : *list) std::printf(" %.3f", v);
    std::printf("\n");
  }
  return 0;
}

#include "dbus_round_trip.moc"
