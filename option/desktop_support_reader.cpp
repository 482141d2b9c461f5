#include "option/desktop_support_reader.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMap>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace mt {
namespace {

// Monitor's names on the bus (monitor/device_bus.h; Option does not link Monitor).
constexpr char kService[] = "com.draveo.MorvathT60R";
constexpr char kPath[] = "/com/draveo/MorvathT60R";
constexpr char kInterface[] = "com.draveo.MorvathT60R.Device";

DesktopSupportEntries entries_of(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return {};
  const QVariant value = answer.arguments().front().value<QDBusVariant>().variant();
  if (value.metaType() != QMetaType::fromType<QDBusArgument>()) return {};
  const QDBusArgument arg = value.value<QDBusArgument>();
  if (arg.currentSignature() != QLatin1String("a{ss}")) return {};
  const auto map = qdbus_cast<QMap<QString, QString>>(arg);
  DesktopSupportEntries out;
  for (auto it = map.begin(); it != map.end(); ++it) out.emplace_back(it.key().toStdString(), it.value().toStdString());
  return out;
}

// The session bus named by DBUS_SESSION_BUS_ADDRESS or at $XDG_RUNTIME_DIR/bus;
// otherwise a connection that is not connected (asking Qt for the session
// bus then could start one).
QDBusConnection session_bus_if_there() {
  bool there = false;
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    there = true;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    there = stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  return there ? QDBusConnection::sessionBus() : QDBusConnection(QStringLiteral("mt-no-session-bus"));
}

}  // namespace

DesktopSupportReader::DesktopSupportReader(QObject* parent) : DesktopSupportReader(parent, session_bus_if_there()) {}

DesktopSupportReader::DesktopSupportReader(QObject* parent, QDBusConnection bus) : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
               QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
               SLOT(on_properties_changed(QString, QVariantMap, QStringList)));
  auto* owner = new QDBusServiceWatcher(QString::fromLatin1(kService), bus_,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &DesktopSupportReader::changed);
}

void DesktopSupportReader::on_properties_changed(const QString& interface, const QVariantMap& values,
                                                 const QStringList& invalidated) {
  if (interface != QLatin1String(kInterface)) return;
  const QString name = QStringLiteral("DesktopSupport");
  if (values.contains(name) || invalidated.contains(name)) emit changed();
}

void DesktopSupportReader::read(Done done) {
  const quint64 question = ++asked_;
  if (!bus_.isConnected()) {
    done({});
    return;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QString::fromLatin1(kInterface) << QStringLiteral("DesktopSupport");
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, 2000), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this,
          [this, question, done = std::move(done)](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (question == asked_) done(entries_of(w->reply()));
          });
}

}  // namespace mt
