// What `morvath-t60r watch` prints for each signal of the service.
#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <cstdio>
#include <string>

#include "tools/morvath-t60r/value_forms.h"

namespace mt::cli {

inline std::string utf8(const QString& s) { return s.toStdString(); }

inline QVariantMap map_of(const QVariant& v) {
  if (v.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
  return v.toMap();
}

inline QVariant plain(const QVariant& v) { return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v; }

class Watcher : public QObject {
  Q_OBJECT
 public:
  explicit Watcher(bool json) : json_(json) {}

 public slots:
  // One line per changed property: "CurrentProfile=3", or {"property":...,"value":...}.
  void properties_changed(const QDBusMessage& m) {
    const QVariantMap changed = map_of(m.arguments().value(1));
    for (auto it = changed.begin(); it != changed.end(); ++it) {
      const QVariant v = plain(it.value());
      std::string text, json;
      if (v.metaType().id() == QMetaType::QStringList) {
        const QStringList list = v.toStringList();
        json = "[";
        for (int i = 0; i < list.size(); ++i) {
          text += (i ? "," : "") + utf8(list[i]);
          json += (i ? "," : "") + json_string(utf8(list[i]));
        }
        json += "]";
      } else if (v.metaType().id() == QMetaType::Bool) {
        text = json = v.toBool() ? "true" : "false";
      } else {
        text = json = std::to_string(v.toUInt());
      }
      if (json_)
        std::printf("{\"property\":%s,\"value\":%s}\n", json_string(utf8(it.key())).c_str(), json.c_str());
      else
        std::printf("%s=%s\n", utf8(it.key()).c_str(), text.c_str());
    }
    std::fflush(stdout);
  }
  // One line per event word: "event type=0x0803 value=0x0003".
  void mouse_event(const QDBusMessage& m) {
    const uint type = m.arguments().value(0).toUInt();
    const uint value = m.arguments().value(1).toUInt();
    if (json_)
      std::printf("{\"event\":{\"type\":%u,\"value\":%u}}\n", type, value);
    else
      std::printf("event type=0x%04X value=0x%04X\n", type, value);
    std::fflush(stdout);
  }

 private:
  bool json_;
};

}  // namespace mt::cli
