#include "monitor/bus_service.h"

#include <sys/stat.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMetaObject>
#include <QThread>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "monitor/bus_interface_xml.h"
#include "platform/qt/qt_text.h"

using platform::to_qstring;
using platform::to_u16string;

namespace mt {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
constexpr char kConnectionName[] = "morvath-t60r-session";

QString q(const std::string& s) { return QString::fromStdString(s); }

QStringList string_list(const std::vector<std::u16string>& texts) {
  QStringList out;
  for (const std::u16string& t : texts) out << to_qstring(t);
  return out;
}

using StringMap = QMap<QString, QString>;

StringMap support_map(const DesktopSupport& support) {
  StringMap map;
  for (const auto& [capability, backend] : support) map.insert(q(capability), q(backend));
  return map;
}

// The properties as the bus carries them, by name.
QVariantMap property_map(const DeviceProperties& p) {
  return {
      {"Connected", p.connected},
      {"CurrentProfile", QVariant::fromValue<uint>(p.current_profile)},
      {"ProfileNames", string_list(p.profile_names)},
      {"BoundPrograms", string_list(p.bound_programs)},
      {"CpiLevel", QVariant::fromValue<uint>(p.cpi_level)},
      {"ReportRate", QVariant::fromValue<uint>(p.report_rate)},
      {"FirmwareVersion", QVariant::fromValue<uint>(p.firmware_version)},
      {"DesktopSupport", QVariant::fromValue(support_map(p.desktop_support))},
      {"ReturnProfile", QVariant::fromValue<uint>(p.return_profile)},
  };
}

// One value of an a{sv} as the checker sees it.
FieldValue field_value(const QVariant& v) {
  const QMetaType type = v.metaType();
  switch (type.id()) {
    case QMetaType::UChar: return FieldValue::of_integer(v.value<uchar>(), "y");
    case QMetaType::Short: return FieldValue::of_integer(v.value<short>(), "n");
    case QMetaType::UShort: return FieldValue::of_integer(v.value<ushort>(), "q");
    case QMetaType::Int: return FieldValue::of_integer(v.toInt(), "i");
    case QMetaType::UInt: return FieldValue::of_integer(v.toUInt(), "u");
    case QMetaType::LongLong: return FieldValue::of_integer(v.toLongLong(), "x");
    case QMetaType::ULongLong: {
      const qulonglong n = v.toULongLong();
      // Past the signed range nothing is in range anyway.
      return FieldValue::of_integer(n > static_cast<qulonglong>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(n), "t");
    }
    case QMetaType::QString: return FieldValue::of_text(to_u16string(v.toString()));
    case QMetaType::QByteArray: {
      const QByteArray bytes = v.toByteArray();
      std::vector<long long> numbers(bytes.begin(), bytes.end());
      for (long long& n : numbers) n &= 0xFF;
      return FieldValue::of_integers(std::move(numbers), "ay");
    }
    default: break;
  }
  FieldValue other;
  if (type == QMetaType::fromType<QDBusArgument>()) {
    const QDBusArgument arg = v.value<QDBusArgument>();
    const QString signature = arg.currentSignature();
    other.signature = signature.toStdString();
    if (signature == "aay") {
      std::vector<std::vector<uint8_t>> blobs;
      arg.beginArray();
      while (!arg.atEnd()) {
        QByteArray b;
        arg >> b;
        blobs.emplace_back(b.begin(), b.end());
      }
      arg.endArray();
      return FieldValue::of_blobs(std::move(blobs));
    }
    if (signature.size() == 2 && signature[0] == 'a' && QString("ynqiuxt").contains(signature[1])) {
      std::vector<long long> numbers;
      const char element = signature[1].toLatin1();
      arg.beginArray();
      while (!arg.atEnd()) {
        switch (element) {
          case 'n': { short n; arg >> n; numbers.push_back(n); break; }
          case 'q': { ushort n; arg >> n; numbers.push_back(n); break; }
          case 'i': { int n; arg >> n; numbers.push_back(n); break; }
          case 'u': { uint n; arg >> n; numbers.push_back(n); break; }
          case 'x': { qlonglong n; arg >> n; numbers.push_back(n); break; }
          default: {
            qulonglong n;
            arg >> n;
            numbers.push_back(n > static_cast<qulonglong>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(n));
            break;
          }
        }
      }
      arg.endArray();
      return FieldValue::of_integers(std::move(numbers), other.signature);
    }
    return other;
  }
  const char* signature = QDBusMetaType::typeToSignature(type);
  other.signature = signature ? signature : type.name();
  return other;
}

// The a{sv} of SetProfileValues; false when it is not one.
bool named_values(const QVariant& v, std::vector<NamedValue>& out) {
  if (v.metaType() != QMetaType::fromType<QDBusArgument>()) return false;
  const QDBusArgument arg = v.value<QDBusArgument>();
  if (arg.currentSignature() != "a{sv}") return false;
  arg.beginMap();
  while (!arg.atEnd()) {
    QString key;
    QDBusVariant value;
    arg.beginMapEntry();
    arg >> key >> value;
    arg.endMapEntry();
    out.push_back({key.toStdString(), field_value(value.variant())});
  }
  arg.endMap();
  return true;
}

QVariant bus_value(const FieldValue& v) {
  if (v.signature == "s") return to_qstring(v.text);
  if (v.signature == "i") return QVariant::fromValue<int>(static_cast<int>(v.number));
  if (v.signature == "y") return QVariant::fromValue<uchar>(static_cast<uchar>(v.number));
  if (v.signature == "ai") {
    QList<int> list;
    for (long long n : v.numbers) list << static_cast<int>(n);
    return QVariant::fromValue(list);
  }
  if (v.signature == "ay") {
    QByteArray bytes;
    for (long long n : v.numbers) bytes.append(static_cast<char>(n));
    return bytes;
  }
  QList<QByteArray> records;
  for (const auto& blob : v.blobs)
    records << QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
  return QVariant::fromValue(records);
}

// The interfaces of the object, without the surrounding <node>.
QString interface_elements() {
  const QString xml = QString::fromUtf8(kBusIntrospectionXml);
  const qsizetype from = xml.indexOf("<interface");
  const qsizetype to = xml.lastIndexOf("</interface>");
  if (from < 0 || to < 0) return {};
  return xml.mid(from, to + qsizetype(sizeof "</interface>" - 1) - from);
}

// The standard interfaces the object answers too, for clients that list them.
constexpr char kStandardInterfaces[] = R"xml(  <interface name="org.freedesktop.DBus.Properties">
    <method name="Get">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="GetAll">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="props" type="a{sv}" direction="out"/>
    </method>
    <method name="Set">
      <arg name="interface_name" type="s" direction="in"/>
      <arg name="property_name" type="s" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <signal name="PropertiesChanged">
      <arg name="interface_name" type="s"/>
      <arg name="changed_properties" type="a{sv}"/>
      <arg name="invalidated_properties" type="as"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.DBus.Introspectable">
    <method name="Introspect">
      <arg name="xml_data" type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.DBus.Peer">
    <method name="Ping"/>
    <method name="GetMachineId">
      <arg name="machine_uuid" type="s" direction="out"/>
    </method>
  </interface>
)xml";

// A pid as any number type; 0 for one that is not a whole number in 1..2^31-1.
uint32_t bus_pid(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !(d >= 1 && d <= 0x7FFFFFFF) || d != static_cast<double>(static_cast<long long>(d))) return 0;
  return static_cast<uint32_t>(d);
}

// The whole description: the shipped file with the standard interfaces.
QString full_description() {
  QString xml = QString::fromUtf8(kBusIntrospectionXml);
  const qsizetype end = xml.lastIndexOf("</node>");
  if (end >= 0) xml.insert(end, QString::fromUtf8(kStandardInterfaces));
  return xml;
}

}  // namespace

std::string session_bus_address() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string path = std::string(runtime) + "/bus";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + path;
  }
  return {};
}

CDeviceBusService::CDeviceBusService(DeviceBusHost& host) : host_(host) {
  qDBusRegisterMetaType<QList<QByteArray>>();
  qDBusRegisterMetaType<StringMap>();
}

CDeviceBusService::~CDeviceBusService() {
  if (!connection_) return;
  connection_->unregisterObject(kBusObjectPath);
  connection_->unregisterService(kBusServiceName);
  connection_.reset();
  QDBusConnection::disconnectFromBus(kConnectionName);
}

bool CDeviceBusService::start() {
  const std::string address = session_bus_address();
  if (address.empty()) {
    std::fprintf(stderr, "monitor: no session bus: the D-Bus service is off\n");
    return false;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(q(address), kConnectionName);
  if (!bus.isConnected()) {
    std::fprintf(stderr, "monitor: session bus %s: %s\n", address.c_str(), bus.lastError().message().toUtf8().constData());
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
  }
  if (!bus.registerVirtualObject(kBusObjectPath, this, QDBusConnection::SingleNode)) {
    std::fprintf(stderr, "monitor: session bus: the object %s is taken\n", kBusObjectPath);
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
  }
  // Another Monitor of this session keeps the name; this one runs without it.
  const auto owned = bus.interface()->registerService(kBusServiceName, QDBusConnectionInterface::DontQueueService,
                                                      QDBusConnectionInterface::DontAllowReplacement);
  if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered) {
    std::fprintf(stderr, "monitor: session bus: the name %s is taken: the D-Bus service is off\n", kBusServiceName);
    bus.unregisterObject(kBusObjectPath);
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
  }
  connection_ = bus;
  shown_ = host_.properties();
  std::fprintf(stderr, "monitor: on the session bus as %s\n", kBusServiceName);
  return true;
}

void CDeviceBusService::refresh() {
  if (!connection_) return;
  const DeviceProperties now = host_.properties();
  if (shown_ && *shown_ == now) return;
  const QVariantMap before = shown_ ? property_map(*shown_) : QVariantMap();
  QVariantMap changed;
  const QVariantMap after = property_map(now);
  for (auto it = after.begin(); it != after.end(); ++it)
    if (before.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
  shown_ = now;
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(kBusObjectPath, kPropertiesInterface, "PropertiesChanged");
  signal << QString(kDeviceInterface) << changed << QStringList();
  connection_->send(signal);
}

void CDeviceBusService::mouse_event(uint16_t type, uint16_t value) {
  if (!connection_) return;
  QDBusMessage signal = QDBusMessage::createSignal(kBusObjectPath, kDeviceInterface, "MouseEvent");
  signal << QVariant::fromValue<ushort>(type) << QVariant::fromValue<ushort>(value);
  connection_->send(signal);
}

QString CDeviceBusService::introspect(const QString&) const { return interface_elements(); }

bool CDeviceBusService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // The bus may deliver on its own thread; the record and the window are the
  // UI thread's, and calls keep their order there.
  if (QThread::currentThread() != thread())
    QMetaObject::invokeMethod(this, [this, message] { handle(message); }, Qt::QueuedConnection);
  else
    handle(message);
  return true;
}

void CDeviceBusService::reply(const QDBusMessage& message, const QList<QVariant>& out) {
  if (!connection_) return;
  QDBusMessage r = message.createReply(out);
  connection_->send(r);
}

void CDeviceBusService::reply_error(const QDBusMessage& message, const QString& name, const QString& text) {
  if (!connection_) return;
  connection_->send(message.createErrorReply(name, text));
}

void CDeviceBusService::reply_error(const QDBusMessage& message, const BusResult& result) {
  reply_error(message, q(bus_error_name(result.error)), q(result.message));
}

void CDeviceBusService::handle(const QDBusMessage& message) {
  if (!connection_) return;
  const QString interface = message.interface();
  if (interface == kDeviceInterface) {
    handle_device(message);
  } else if (interface == kFocusInterface) {
    handle_focus(message);
  } else if (interface == kPropertiesInterface) {
    handle_properties(message);
  } else if (interface == kIntrospectableInterface && message.member() == "Introspect") {
    reply(message, {full_description()});
  } else if (interface.isEmpty()) {
    // A call without an interface: the member names are unique across ours.
    if (message.member() == "WindowActivated")
      handle_focus(message);
    else
      handle_device(message);
  } else {
    reply_error(message, "org.freedesktop.DBus.Error.UnknownInterface", "no interface " + interface);
  }
}

void CDeviceBusService::handle_device(const QDBusMessage& message) {
  const QString member = message.member();
  const QString signature = message.signature();
  const QList<QVariant> args = message.arguments();
  auto expect = [&](const char* wanted) {
    if (signature == wanted) return true;
    reply_error(message, BusResult::fail(BusError::invalid_argument,
                                         member.toStdString() + " takes (" + wanted + "), not (" +
                                             signature.toStdString() + ")"));
    return false;
  };
  auto index_of = [&](int& index) {
    BusResult r = profile_index(args.value(0).toUInt(), index);
    if (!r) reply_error(message, r);
    return static_cast<bool>(r);
  };
  int index = -1;
  BusResult result;
  if (member == "SetCurrentProfile") {
    if (!expect("u") || !index_of(index)) return;
    result = host_.select_profile(index);
  } else if (member == "GetProfile") {
    if (!expect("u") || !index_of(index)) return;
    auto profile = std::make_unique<ProfileRecord>();
    host_.copy_profile(index, *profile);
    QVariantMap values;
    for (const NamedValue& nv : profile_values(*profile)) values.insert(q(nv.name), bus_value(nv.value));
    reply(message, {values});
    return;
  } else if (member == "SetProfileValues") {
    if (!expect("ua{sv}") || !index_of(index)) return;
    std::vector<NamedValue> values;
    named_values(args.value(1), values);
    result = host_.set_profile_values(index, values);
  } else if (member == "RecentPrograms") {
    if (!expect("")) return;
    QStringList app_ids, programs, titles;
    for (const RecentProgram& r : host_.recent_programs()) {
      app_ids << QString::fromStdString(r.app_id);
      programs << QString::fromStdString(r.program);
      titles << QString::fromStdString(r.title);
    }
    reply(message, {app_ids, programs, titles});
    return;
  } else if (member == "ImportProfile" || member == "ExportProfile") {
    if (!expect("us") || !index_of(index)) return;
    const std::string path = args.value(1).toString().toStdString();
    if (path.empty()) {
      reply_error(message, BusResult::fail(BusError::invalid_argument, "path: empty"));
      return;
    }
    result = member == "ImportProfile" ? host_.import_profile(index, path) : host_.export_profile(index, path);
  } else {
    reply_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "no method " + member);
    return;
  }
  if (result)
    reply(message, {});
  else
    reply_error(message, result);
  refresh();
}

void CDeviceBusService::handle_focus(const QDBusMessage& message) {
  if (message.member() != "WindowActivated") {
    reply_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "no method " + message.member());
    return;
  }
  // Desktop scripts cannot always pick the pid's type: KWin's script hands
  // over a JavaScript number, which the bus carries as an int or a double.
  // Any number is taken; one that names no process is "not known" (0).
  const QString signature = message.signature();
  if (signature.size() != 3 || signature[0] != 's' || signature[2] != 's' || !QString("uiyqnxtd").contains(signature[1])) {
    reply_error(message, BusResult::fail(BusError::invalid_argument,
                                         "WindowActivated takes (sus), not (" + signature.toStdString() + ")"));
    return;
  }
  const QList<QVariant> args = message.arguments();
  host_.window_activated({to_u16string(args[0].toString()), bus_pid(args[1]), to_u16string(args[2].toString())});
  reply(message, {});
  refresh();
}

void CDeviceBusService::handle_properties(const QDBusMessage& message) {
  const QString member = message.member();
  const QList<QVariant> args = message.arguments();
  const QString interface = args.value(0).toString();
  const QVariantMap all = property_map(host_.properties());
  const bool ours = interface == kDeviceInterface || interface.isEmpty();
  if (member == "GetAll" && message.signature() == "s") {
    reply(message, {ours ? all : QVariantMap()});
  } else if (member == "Get" && message.signature() == "ss") {
    const QString name = args.value(1).toString();
    if (!ours || !all.contains(name)) {
      reply_error(message, "org.freedesktop.DBus.Error.UnknownProperty", "no property " + name);
      return;
    }
    reply(message, {QVariant::fromValue(QDBusVariant(all.value(name)))});
  } else if (member == "Set") {
    reply_error(message, "org.freedesktop.DBus.Error.PropertyReadOnly",
                "the properties are read-only: use the methods");
  } else {
    reply_error(message, "org.freedesktop.DBus.Error.InvalidArgs", member + " takes other arguments");
  }
}

}  // namespace mt
