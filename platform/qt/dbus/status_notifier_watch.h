// Follows whether a StatusNotifierItem host is on the session bus: a panel's
// watcher service (org.kde.StatusNotifierWatcher) is there and a host has
// registered with it (its IsStatusNotifierHostRegistered property). Panels
// start their watcher and register their host a moment apart, and may start
// after the programs of the autostart, end, and start again; the watch tells
// each change.
//
//   platform::StatusNotifierWatch watch;
//   QObject::connect(&watch, &platform::StatusNotifierWatch::changed, [&](bool there) { ... });
//   if (watch.probe(500)) make_the_icon();
#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace platform {

class StatusNotifierWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr char kService[] = "org.kde.StatusNotifierWatcher";
  static constexpr char kPath[] = "/StatusNotifierWatcher";
  static constexpr char kInterface[] = "org.kde.StatusNotifierWatcher";

  // Starts following the watcher's name and its host signals. Without a bus
  // connection nothing ever comes: host_there() stays false.
  explicit StatusNotifierWatch(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
  ~StatusNotifierWatch() override;

  // Asks the watcher now, waiting at most `timeout_ms` for its answer; a
  // missing watcher or no answer in time is "no host". Sets host_there()
  // (and tells `changed` when that changed).
  bool probe(int timeout_ms);
  bool host_there() const { return there_; }

 signals:
  void changed(bool host_there);

 private slots:
  void on_host_signal();

 private:
  void ask();
  void set(bool there);

  QDBusConnection bus_;
  QDBusServiceWatcher* names_ = nullptr;
  bool there_ = false;
  // Answers to older questions are dropped: only the newest says how it is now.
  quint64 asked_ = 0;
};

}  // namespace platform
