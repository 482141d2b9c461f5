// Monitor's DesktopSupport (what serves each desktop capability, a{ss} on
// the Device interface), read over the session bus without waiting: the
// answer comes through the event loop. No bus, no Monitor on it, an error or
// a value of another shape: an empty table, which the home panel shows as
// nothing. `changed` tells when the table may have changed since: Monitor
// said so (PropertiesChanged), or Monitor came or went.
//
//   reader.read([this](DesktopSupportEntries e) { show(e); });
#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

#include "option/logic/desktop_status.h"

namespace mt {

class DesktopSupportReader : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(DesktopSupportEntries)>;
  // The session bus when there is one; none is ever started for this.
  explicit DesktopSupportReader(QObject* parent);
  DesktopSupportReader(QObject* parent, QDBusConnection bus);

  // A read still unanswered is superseded: only the newest answer is told.
  void read(Done done);

 signals:
  void changed();

 private slots:
  void on_properties_changed(const QString& interface, const QVariantMap& values, const QStringList& invalidated);

 private:
  QDBusConnection bus_;
  quint64 asked_ = 0;
};

}  // namespace mt
