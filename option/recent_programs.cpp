#include "option/recent_programs.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

#include <algorithm>

namespace mt {
namespace {

// Monitor's names on the bus (monitor/device_bus.h; Option does not link Monitor).
constexpr char kService[] = "com.draveo.MorvathT60R";
constexpr char kPath[] = "/com/draveo/MorvathT60R";
constexpr char kInterface[] = "com.draveo.MorvathT60R.Device";

}  // namespace

std::vector<RecentProgramChoice> recent_programs_from_monitor(int timeout_ms) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return {};
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("RecentPrograms"));
  const QDBusMessage answer = bus.call(call, QDBus::Block, timeout_ms);
  if (answer.type() != QDBusMessage::ReplyMessage || answer.signature() != QStringLiteral("asasas")) return {};
  const QList<QVariant> args = answer.arguments();
  const QStringList app_ids = args.value(0).toStringList();
  const QStringList programs = args.value(1).toStringList();
  const QStringList titles = args.value(2).toStringList();
  const qsizetype n = std::min({app_ids.size(), programs.size(), titles.size()});
  std::vector<RecentProgramChoice> out;
  for (qsizetype i = 0; i < n; ++i)
    out.push_back({app_ids[i].toStdU16String(), programs[i].toStdU16String(), titles[i].toStdU16String()});
  return out;
}

}  // namespace mt
