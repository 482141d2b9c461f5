#include "platform/qt/dbus/status_notifier_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <cstdio>

namespace platform {
namespace {

QDBusMessage host_question() {
  QDBusMessage m = QDBusMessage::createMethodCall(StatusNotifierWatch::kService, StatusNotifierWatch::kPath,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"));
  m << QString::fromLatin1(StatusNotifierWatch::kInterface) << QStringLiteral("IsStatusNotifierHostRegistered");
  return m;
}

// A Get answer is a variant holding the value; anything else is no host.
bool host_in_answer(const QDBusMessage& answer) {
  if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return false;
  const QVariant value = answer.arguments().front().value<QDBusVariant>().variant();
  return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

}  // namespace

StatusNotifierWatch::StatusNotifierWatch(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  names_ = new QDBusServiceWatcher(QString::fromLatin1(kService), bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(names_, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& owner) {
            if (owner.isEmpty()) {
              ++asked_;  // whatever the old watcher still answers is past
              set(false);
            } else {
              ask();
            }
          });
  // Matched by the well-known name, so they reach us from whichever watcher
  // takes it, also one that starts later.
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    if (!bus_.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                      QString::fromLatin1(signal), this, SLOT(on_host_signal())))
      std::fprintf(stderr, "tray: cannot follow the watcher's %s\n", signal);
}

StatusNotifierWatch::~StatusNotifierWatch() {
  if (!bus_.isConnected()) return;
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    bus_.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                    QString::fromLatin1(signal), this, SLOT(on_host_signal()));
}

bool StatusNotifierWatch::probe(int timeout_ms) {
  if (!bus_.isConnected()) return false;
  ++asked_;
  set(host_in_answer(bus_.call(host_question(), QDBus::Block, timeout_ms)));
  return there_;
}

void StatusNotifierWatch::on_host_signal() { ask(); }

void StatusNotifierWatch::ask() {
  const quint64 question = ++asked_;
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(host_question()), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (question == asked_) set(host_in_answer(w->reply()));
  });
}

void StatusNotifierWatch::set(bool there) {
  if (there == there_) return;
  there_ = there;
  emit changed(there_);
}

}  // namespace platform
