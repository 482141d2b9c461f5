#include "platform/qt/dbus/desktop_notification.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

DesktopNotification::DesktopNotification(QString app_name, QDBusConnection bus)
    : app_name_(std::move(app_name)), bus_(std::move(bus)) {}

bool DesktopNotification::available() const {
  if (!bus_.isConnected() || !bus_.interface()) return false;
  return bus_.interface()->isServiceRegistered(kService).value();
}

void DesktopNotification::show(const QString& icon, const QString& summary, const QString& body, int timeout_ms) {
  Notice n{icon, summary, body, timeout_ms};
  if (in_flight_) {
    waiting_ = std::move(n);
    return;
  }
  send(n);
}

void DesktopNotification::send(const Notice& n) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // The body is plain text to us; the server may read markup in it.
  QString body = n.body.toHtmlEscaped();
  call << app_name_ << static_cast<uint>(last_id_) << n.icon << n.summary << body << QStringList()
       << QVariantMap{{QStringLiteral("transient"), true}} << n.timeout_ms;
  in_flight_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<uint> reply = *w;
    const std::uint32_t id = reply.isError() ? 0 : reply.value();
    if (id) last_id_ = id;
    in_flight_ = false;
    emit answered(id);
    if (waiting_) {
      Notice next = std::move(*waiting_);
      waiting_.reset();
      send(next);
    }
  });
}

}  // namespace platform
