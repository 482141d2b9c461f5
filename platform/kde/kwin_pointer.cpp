#include "platform/kde/kwin_pointer.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QStringList>

#include "platform/text.h"

namespace platform {

std::vector<std::string> kwin_mouse_devices(const std::vector<KWinInputDevice>& devices, unsigned vendor,
                                            unsigned product, const std::string& name_part) {
  std::vector<std::string> out;
  for (const KWinInputDevice& d : devices) {
    if (!d.pointer || d.sys_name.empty()) continue;
    const bool ids = d.vendor != 0 || d.product != 0;
    bool ours = ids ? d.vendor == vendor && d.product == product : false;
    if (!ids && !name_part.empty())
      ours = contains_ignore_case(utf8_to_utf16(d.name), utf8_to_utf16(name_part));
    if (ours) out.push_back(d.sys_name);
  }
  return out;
}

KWinPointerSystem::KWinPointerSystem(std::unique_ptr<KWinInputDevices> devices, unsigned vendor, unsigned product,
                                     std::string name_part)
    : devices_(std::move(devices)), vendor_(vendor), product_(product), name_part_(std::move(name_part)) {}

std::vector<std::string> KWinPointerSystem::mouse() {
  return kwin_mouse_devices(devices_->devices(), vendor_, product_, name_part_);
}

void KWinPointerSystem::set_mouse(const int (&params)[3]) {
  const bool flat = params[2] == 0;
  for (const std::string& sys : mouse()) {
    devices_->set_bool(sys, "pointerAccelerationProfileFlat", flat);
    devices_->set_bool(sys, "pointerAccelerationProfileAdaptive", !flat);
  }
}

void KWinPointerSystem::set_pointer_speed(int speed) {
  for (const std::string& sys : mouse()) devices_->set_double(sys, "pointerAcceleration", desktop_pointer_speed(speed));
}

namespace {

constexpr char kService[] = "org.kde.KWin";
constexpr char kManagerPath[] = "/org/kde/KWin/InputDevice";
constexpr char kManagerInterface[] = "org.kde.KWin.InputDeviceManager";
constexpr char kDeviceInterface[] = "org.kde.KWin.InputDevice";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

QVariant unwrap(QVariant v) {
  if (v.canConvert<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
  return v;
}

class SessionBusKWinInputDevices final : public KWinInputDevices {
 public:
  explicit SessionBusKWinInputDevices(int timeout_ms) : timeout_ms_(timeout_ms) {}

  std::vector<KWinInputDevice> devices() override {
    std::vector<KWinInputDevice> out;
    QDBusMessage r = get(kManagerPath, kManagerInterface, "devicesSysNames");
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return out;
    const QStringList names = unwrap(r.arguments().at(0)).toStringList();
    for (const QString& sys : names) {
      // Only a plain device name goes into an object path.
      bool plain = !sys.isEmpty();
      for (QChar c : sys) plain = plain && (c.isLetterOrNumber() || c == '_') && c.unicode() < 128;
      if (!plain) continue;
      const QString path = QString(kManagerPath) + "/" + sys;
      QDBusMessage all = QDBusMessage::createMethodCall(kService, path, kProperties, "GetAll");
      all << QString(kDeviceInterface);
      QDBusMessage a = call(all);
      if (a.type() != QDBusMessage::ReplyMessage || a.arguments().isEmpty()) continue;
      QVariantMap props;
      const QVariant arg = a.arguments().at(0);
      if (arg.canConvert<QDBusArgument>())
        arg.value<QDBusArgument>() >> props;
      else
        props = arg.toMap();
      KWinInputDevice d;
      d.sys_name = sys.toStdString();
      d.name = unwrap(props.value("name")).toString().toStdString();
      d.pointer = unwrap(props.value("pointer")).toBool();
      d.vendor = unwrap(props.value("vendor")).toUInt();
      d.product = unwrap(props.value("product")).toUInt();
      out.push_back(std::move(d));
    }
    return out;
  }
  void set_double(const std::string& sys, const char* property, double value) override { set(sys, property, value); }
  void set_bool(const std::string& sys, const char* property, bool value) override { set(sys, property, value); }

 private:
  QDBusMessage call(const QDBusMessage& m) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return m.createErrorReply(QDBusError::Disconnected, "no session bus");
    return bus.call(m, QDBus::Block, timeout_ms_);
  }
  QDBusMessage get(const QString& path, const char* interface, const char* property) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, kProperties, "Get");
    m << QString(interface) << QString(property);
    return call(m);
  }
  void set(const std::string& sys, const char* property, const QVariant& value) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, QString(kManagerPath) + "/" + QString::fromStdString(sys),
                                                    kProperties, "Set");
    m << QString(kDeviceInterface) << QString(property) << QVariant::fromValue(QDBusVariant(value));
    call(m);
  }

  int timeout_ms_;
};

}  // namespace

std::unique_ptr<KWinInputDevices> session_bus_kwin_input_devices(int timeout_ms) {
  return std::make_unique<SessionBusKWinInputDevices>(timeout_ms);
}

}  // namespace platform
