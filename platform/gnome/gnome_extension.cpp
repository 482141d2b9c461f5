#include "platform/gnome/gnome_extension.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace platform {

namespace {

// The Shell's extension states that matter here.
constexpr int kEnabled = 1;
constexpr int kError = 3;
constexpr int kOutOfDate = 4;

int rank(GnomeExtensionState s) {
  switch (s) {
    case GnomeExtensionState::enabled: return 0;
    case GnomeExtensionState::failed: return 1;
    case GnomeExtensionState::disabled: return 2;
    case GnomeExtensionState::wrong_shell: return 3;
    case GnomeExtensionState::missing: return 4;
    case GnomeExtensionState::no_shell: return 5;
  }
  return 6;
}

}  // namespace

GnomeExtensionState gnome_extension_state(bool answered, std::optional<double> state) {
  if (!answered) return GnomeExtensionState::no_shell;
  if (!state) return GnomeExtensionState::missing;
  switch (static_cast<int>(*state)) {
    case kEnabled: return GnomeExtensionState::enabled;
    case kError: return GnomeExtensionState::failed;
    case kOutOfDate: return GnomeExtensionState::wrong_shell;
    default: return GnomeExtensionState::disabled;
  }
}

GnomeExtensionState better_gnome_extension_state(GnomeExtensionState a, GnomeExtensionState b) {
  return rank(a) <= rank(b) ? a : b;
}

std::string gnome_extension_problem(GnomeExtensionState state, const char* uuid) {
  const std::string name = std::string("the GNOME Shell extension ") + kGnomeFocusExtension + " (" +
                           kGnomeFocusExtensionLegacy + " on GNOME 43-44)";
  switch (state) {
    case GnomeExtensionState::enabled: return {};
    case GnomeExtensionState::disabled:
      // The one this Shell runs: the other is for another GNOME.
      return name + " is not enabled: programs switch no profile (gnome-extensions enable " + uuid + ")";
    case GnomeExtensionState::failed: return name + " failed to start: programs switch no profile";
    case GnomeExtensionState::wrong_shell: return name + " is for another GNOME version: enable the other one";
    case GnomeExtensionState::missing: return name + " is not installed: programs switch no profile";
    case GnomeExtensionState::no_shell: return "GNOME Shell did not say whether " + name + " is enabled";
  }
  return {};
}

GnomeExtensionState query_gnome_focus_extension(int timeout_ms, const char** uuid) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto one = [&](const char* uuid) {
    if (!bus.isConnected()) return GnomeExtensionState::no_shell;
    // The Shell itself, not its separate extensions service: that one is a
    // program of its own, started on the first call (slowly, and only where
    // it can open a window on the display), which only asks the Shell.
    QDBusMessage m = QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                                    "GetExtensionInfo");
    m << QString::fromLatin1(uuid);
    QDBusMessage r = bus.call(m, QDBus::Block, timeout_ms);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return GnomeExtensionState::no_shell;
    // a{sv}; an unknown extension gets an empty one.
    QVariantMap info;
    const QVariant arg = r.arguments().at(0);
    if (arg.canConvert<QDBusArgument>())
      arg.value<QDBusArgument>() >> info;
    else
      info = arg.toMap();
    std::optional<double> state;
    if (info.contains("state")) {
      QVariant v = info.value("state");
      if (v.canConvert<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
      state = v.toDouble();
    }
    return gnome_extension_state(true, state);
  };
  const GnomeExtensionState current = one(kGnomeFocusExtension);
  const GnomeExtensionState legacy = one(kGnomeFocusExtensionLegacy);
  const GnomeExtensionState best = better_gnome_extension_state(current, legacy);
  if (uuid) *uuid = best == current ? kGnomeFocusExtension : kGnomeFocusExtensionLegacy;
  return best;
}

}  // namespace platform
