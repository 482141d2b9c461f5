// A StatusNotifierWatcher of the tests' own: the service a panel runs so that
// programs can register their items with it (org.kde.StatusNotifierWatcher at
// /StatusNotifierWatcher). It keeps the items and whether a host (a panel
// that draws them) has registered, and emits the watcher's signals.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace notification_test {

class FakeStatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ host_registered)
  Q_PROPERTY(int ProtocolVersion READ protocol_version)

 public:
  static constexpr char kService[] = "org.kde.StatusNotifierWatcher";
  static constexpr char kPath[] = "/StatusNotifierWatcher";

  explicit FakeStatusNotifierWatcher(QDBusConnection bus) : bus_(bus) {}

  // Takes the watcher's name and serves its object; false when the name is taken.
  bool start() {
    return bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                                QDBusConnection::ExportAllSignals) &&
           bus_.registerService(kService);
  }
  void stop() {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath);
  }
  // A panel's host registering, as a panel does right after the watcher is up.
  void add_host() {
    hosts_ << QStringLiteral("org.kde.StatusNotifierHost-test");
    emit StatusNotifierHostRegistered();
  }
  void remove_host() {
    hosts_.clear();
    emit StatusNotifierHostUnregistered();
  }

  QStringList items() const { return items_; }
  bool host_registered() const { return !hosts_.isEmpty(); }
  int protocol_version() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    // A bare path names an object of the caller.
    const QString item = service.startsWith(u'/') ? message.service() + service : service;
    if (!items_.contains(item)) items_ << item;
    emit StatusNotifierItemRegistered(item);
  }
  void RegisterStatusNotifierHost(const QString& service) {
    hosts_ << service;
    emit StatusNotifierHostRegistered();
  }

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierItemUnregistered(const QString& item);
  void StatusNotifierHostRegistered();
  void StatusNotifierHostUnregistered();

 private:
  QDBusConnection bus_;
  QStringList items_;
  QStringList hosts_;
};

}  // namespace notification_test
