// morvath-t60r: the Morvath T60R from the shell, through Monitor's service on
// the session bus (com.draveo.MorvathT60R). Exit status 0 on success, 1 on
// an error (one line on stderr), 2 on a usage error.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cstdio>
#include <memory>
#include <optional>

#include "monitor/device_bus.h"
#include "option/logic/option_rules.h"
#include "platform/text.h"
#include "tools/morvath-t60r/command_line.h"
#include "tools/morvath-t60r/value_forms.h"
#include "tools/morvath-t60r/watcher.h"

namespace {

using namespace mt;
using namespace mt::cli;
using mt::cli::utf8;

constexpr char kConnectionName[] = "morvath-t60r-tool";
constexpr int kErrorExit = 1;
constexpr int kUsageExit = 2;

struct Failure {
  std::string message;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "morvath-t60r: %s\n", message.c_str());
  return kErrorExit;
}

// The bus's own reply to a call to a name nobody owns, and ours.
std::string error_text(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == "org.freedesktop.DBus.Error.ServiceUnknown" || name == "org.freedesktop.DBus.Error.NameHasNoOwner")
    return "Monitor is not running";
  if (name == "org.freedesktop.DBus.Error.NoReply" || name == "org.freedesktop.DBus.Error.Timeout")
    return "Monitor does not answer";
  return reply.errorMessage().toStdString();
}

class Client {
 public:
  // The session bus, without starting one.
  std::optional<Failure> connect() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string where = address && *address ? address : "";
    if (where.empty()) {
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      if (runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
        where = "unix:path=" + std::string(runtime) + "/bus";
    }
    if (where.empty()) return Failure{"no session bus: Monitor is not running"};
    bus_.emplace(QDBusConnection::connectToBus(QString::fromStdString(where), kConnectionName));
    if (!bus_->isConnected()) return Failure{"Monitor is not running: the session bus cannot be reached"};
    return std::nullopt;
  }

  QDBusMessage call(const char* interface, const char* member, const QList<QVariant>& args) {
    QDBusMessage m = QDBusMessage::createMethodCall(kBusServiceName, kBusObjectPath, interface, member);
    m.setArguments(args);
    return bus_->call(m);
  }

  QDBusConnection& bus() { return *bus_; }

 private:
  std::optional<QDBusConnection> bus_;
};

// A reply's first argument, or the failure it carries.
std::optional<Failure> check(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ErrorMessage) return Failure{error_text(reply)};
  return std::nullopt;
}


// --- the values of GetProfile back into the checker's form --------------------

FieldValue field_value(const QVariant& in) {
  const QVariant v = plain(in);
  switch (v.metaType().id()) {
    case QMetaType::UChar: return FieldValue::of_integer(v.value<uchar>(), "y");
    case QMetaType::Int: return FieldValue::of_integer(v.toInt(), "i");
    case QMetaType::QString: return FieldValue::of_text(v.toString().toStdU16String());
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      std::vector<long long> n;
      for (char c : b) n.push_back(static_cast<uint8_t>(c));
      return FieldValue::of_integers(n, "ay");
    }
    default: break;
  }
  if (v.canConvert<QDBusArgument>()) {
    const QDBusArgument arg = v.value<QDBusArgument>();
    if (arg.currentSignature() == "ai") {
      std::vector<long long> n;
      for (int x : qdbus_cast<QList<int>>(arg)) n.push_back(x);
      return FieldValue::of_integers(n, "ai");
    }
    if (arg.currentSignature() == "aay") {
      std::vector<std::vector<uint8_t>> blobs;
      for (const QByteArray& b : qdbus_cast<QList<QByteArray>>(arg)) blobs.emplace_back(b.begin(), b.end());
      return FieldValue::of_blobs(blobs);
    }
  }
  return {};
}

QVariant bus_value(const FieldValue& v) {
  switch (v.type) {
    case FieldValue::Type::integer:
      if (v.signature == "y") return QVariant::fromValue<uchar>(static_cast<uchar>(v.number));
      return QVariant::fromValue<qlonglong>(v.number);  // "x": the service checks the range
    case FieldValue::Type::text: return QString::fromStdU16String(v.text);
    case FieldValue::Type::integers: {
      if (v.signature == "ay") {
        QByteArray b;
        for (long long n : v.numbers) {
          if (n < 0 || n > 255) {
            QList<qlonglong> wide(v.numbers.begin(), v.numbers.end());
            return QVariant::fromValue(wide);  // out of a byte's range: the service names it
          }
          b.append(static_cast<char>(n));
        }
        return b;
      }
      QList<qlonglong> list(v.numbers.begin(), v.numbers.end());
      return QVariant::fromValue(list);
    }
    case FieldValue::Type::blobs: {
      QList<QByteArray> records;
      for (const auto& b : v.blobs) records << QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
      return QVariant::fromValue(records);
    }
    case FieldValue::Type::other: break;
  }
  return {};
}

// --- commands -------------------------------------------------------------------

struct Status {
  bool connected = false;
  uint current = 0, level = 0, rate = 0, firmware = 0;
  uint return_to = 0;  // the profile the watch returns to when no bound program is in front; 0: off
  QStringList names, programs;
  QList<QPair<QString, QString>> desktop;  // (capability, backend), in Monitor's order
};

// The desktop table in the order Monitor lists it (an a{ss} comes as a map);
// capabilities it does not know yet follow.
QList<QPair<QString, QString>> desktop_table(const QVariant& v) {
  QMap<QString, QString> map;
  const QVariant value = plain(v);
  if (value.canConvert<QDBusArgument>()) {
    value.value<QDBusArgument>() >> map;
  } else {
    const QVariantMap m = value.toMap();
    for (auto it = m.begin(); it != m.end(); ++it) map.insert(it.key(), it.value().toString());
  }
  QList<QPair<QString, QString>> out;
  for (const char* known : {"foreground", "pointer", "scroll", "tray", "keys"})
    if (map.contains(known)) out.append({known, map.take(known)});
  for (auto it = map.begin(); it != map.end(); ++it) out.append({it.key(), it.value()});
  return out;
}

std::optional<Failure> read_status(Client& c, Status& s) {
  const QDBusMessage reply = c.call("org.freedesktop.DBus.Properties", "GetAll", {QString(kDeviceInterface)});
  if (auto f = check(reply)) return f;
  const QVariantMap p = map_of(reply.arguments().value(0));
  s.connected = plain(p.value("Connected")).toBool();
  s.current = plain(p.value("CurrentProfile")).toUInt();
  s.level = plain(p.value("CpiLevel")).toUInt();
  s.rate = plain(p.value("ReportRate")).toUInt();
  s.firmware = plain(p.value("FirmwareVersion")).toUInt();
  s.names = plain(p.value("ProfileNames")).toStringList();
  s.programs = plain(p.value("BoundPrograms")).toStringList();
  s.desktop = desktop_table(p.value("DesktopSupport"));
  s.return_to = plain(p.value("ReturnProfile")).toUInt();
  return std::nullopt;
}

int cmd_status(Client& c, const Command& cmd) {
  Status s;
  if (auto f = read_status(c, s)) return fail(f->message);
  const std::string firmware = platform::utf16_to_utf8(firmware_version_text(static_cast<int>(s.firmware)));
  if (cmd.json) {
    std::string out = "{\"connected\":" + std::string(s.connected ? "true" : "false") +
                      ",\"firmware\":" + json_string(firmware) + ",\"profile\":" + std::to_string(s.current) +
                      ",\"level\":" + std::to_string(s.level) + ",\"rate\":" + std::to_string(s.rate) +
                      ",\"return\":" + std::to_string(s.return_to) + ",\"profiles\":[";
    for (int i = 0; i < s.names.size(); ++i) {
      out += (i ? "," : "") + std::string("{\"number\":") + std::to_string(i + 1) +
             ",\"name\":" + json_string(utf8(s.names[i])) + ",\"program\":" + json_string(utf8(s.programs.value(i))) + "}";
    }
    out += "],\"desktop\":{";
    for (int i = 0; i < s.desktop.size(); ++i)
      out += (i ? "," : "") + json_string(utf8(s.desktop[i].first)) + ":" + json_string(utf8(s.desktop[i].second));
    std::printf("%s}}\n", out.c_str());
    return 0;
  }
  std::printf("mouse:    %s\n", s.connected ? "connected" : "not connected");
  std::printf("firmware: %s\n", firmware.c_str());
  std::printf("profile:  %s\n", s.current ? std::to_string(s.current).c_str() : "none");
  std::printf("level:    %s\n", s.level ? std::to_string(s.level).c_str() : "-");
  std::printf("rate:     %s\n", s.rate ? (std::to_string(s.rate) + " Hz").c_str() : "-");
  if (s.return_to)
    std::printf("return:   to profile %u when no bound program is in front\n", s.return_to);
  else
    std::printf("return:   off (the profile stays when no bound program is in front)\n");
  std::printf("profiles:\n");
  for (int i = 0; i < s.names.size(); ++i) {
    const std::string program = utf8(s.programs.value(i));
    std::printf("%c %d  %s%s%s\n", static_cast<uint>(i + 1) == s.current ? '*' : ' ', i + 1, utf8(s.names[i]).c_str(),
                program.empty() ? "" : "  <- ", program.c_str());
  }
  if (!s.desktop.isEmpty()) {
    std::printf("desktop:\n");
    for (const auto& [capability, backend] : s.desktop)
      std::printf("  %-11s %s\n", utf8(capability).c_str(), utf8(backend).c_str());
  }
  return 0;
}

// N as the service takes it; the same message the service would give.
std::optional<Failure> profile_number(long long n) {
  int index = 0;
  if (n < 1 || n > kProfileCount) return Failure{"profile " + std::to_string(n) + " out of 1.." + std::to_string(kProfileCount)};
  if (BusResult r = profile_index(static_cast<uint32_t>(n), index); !r) return Failure{r.message};
  return std::nullopt;
}

// The profile a get/set works on: -p N, or the one in use.
std::optional<Failure> target_profile(Client& c, const Command& cmd, uint& number) {
  if (cmd.profile) {
    if (auto f = profile_number(*cmd.profile)) return f;
    number = static_cast<uint>(*cmd.profile);
    return std::nullopt;
  }
  Status s;
  if (auto f = read_status(c, s)) return f;
  if (s.current == 0) return Failure{"no profile is in use: give one with -p N"};
  number = s.current;
  return std::nullopt;
}

int cmd_profile(Client& c, const Command& cmd) {
  uint number = 0;
  if (cmd.profile) {
    if (auto f = profile_number(*cmd.profile)) return fail(f->message);
    number = static_cast<uint>(*cmd.profile);
    if (auto f = check(c.call(kDeviceInterface, "SetCurrentProfile", {QVariant::fromValue(number)}))) return fail(f->message);
  } else {
    Status s;
    if (auto f = read_status(c, s)) return fail(f->message);
    number = s.current;
  }
  if (cmd.json)
    std::printf("{\"profile\":%u}\n", number);
  else if (!cmd.profile)
    std::printf("%u\n", number);
  return 0;
}

int cmd_get(Client& c, const Command& cmd) {
  uint number = 0;
  if (auto f = target_profile(c, cmd, number)) return fail(f->message);
  for (const std::string& key : cmd.keys)
    if (key_name(key).empty()) return fail("no such key: " + key);
  const QDBusMessage reply = c.call(kDeviceInterface, "GetProfile", {QVariant::fromValue(number)});
  if (auto f = check(reply)) return fail(f->message);
  const QVariantMap map = map_of(reply.arguments().value(0));
  std::vector<NamedValue> values;
  for (const std::string& name : profile_value_names())
    values.push_back({name, field_value(map.value(QString::fromStdString(name)))});

  std::vector<std::pair<std::string, FieldValue>> shown;
  if (cmd.keys.empty()) {
    for (const NamedValue& nv : values)
      if (nv.name != "MacroKeyInfo") shown.emplace_back(nv.name, nv.value);
  } else {
    for (const std::string& key : cmd.keys) {
      FieldValue v;
      if (!pick_value(values, key, v)) return fail("no such key: " + key);
      shown.emplace_back(key_name(key), v);
    }
  }
  if (cmd.json) {
    std::string out = "{";
    for (std::size_t i = 0; i < shown.size(); ++i)
      out += (i ? "," : "") + json_string(shown[i].first) + ":" + json_value(shown[i].first, shown[i].second, cmd.raw);
    std::printf("%s}\n", out.c_str());
  } else {
    for (const auto& [name, v] : shown) std::printf("%s=%s\n", name.c_str(), format_value(name, v, cmd.raw).c_str());
  }
  return 0;
}

int cmd_set(Client& c, const Command& cmd) {
  QVariantMap values;
  for (const auto& [key, text] : cmd.assignments) {
    const ParsedValue parsed = parse_value(key, text, cmd.raw);
    if (!parsed.ok) return fail(parsed.error);
    values.insert(QString::fromStdString(key_name(key)), bus_value(parsed.value));
  }
  uint number = 0;
  if (auto f = target_profile(c, cmd, number)) return fail(f->message);
  if (auto f = check(c.call(kDeviceInterface, "SetProfileValues", {QVariant::fromValue(number), values})))
    return fail(f->message);
  if (cmd.json) std::printf("{\"profile\":%u,\"set\":%lld}\n", number, static_cast<long long>(values.size()));
  return 0;
}

int cmd_file(Client& c, const Command& cmd) {
  if (auto f = profile_number(cmd.profile.value_or(0))) return fail(f->message);
  // Monitor runs elsewhere: a relative name is the caller's.
  const QString path = QFileInfo(QString::fromStdString(cmd.file)).absoluteFilePath();
  const bool exporting = cmd.verb == Verb::export_profile;
  if (auto f = check(c.call(kDeviceInterface, exporting ? "ExportProfile" : "ImportProfile",
                            {QVariant::fromValue(static_cast<uint>(*cmd.profile)), path})))
    return fail(f->message);
  if (cmd.json)
    std::printf("{\"profile\":%lld,\"%s\":%s}\n", *cmd.profile, exporting ? "exported" : "imported",
                json_string(path.toStdString()).c_str());
  return 0;
}

// --- watch ----------------------------------------------------------------------

int g_stop_pipe[2] = {-1, -1};

void on_stop(int) {
  const char c = 0;
  [[maybe_unused]] ssize_t n = ::write(g_stop_pipe[1], &c, 1);
}

int cmd_watch(Client& c, const Command& cmd) {
  QDBusConnection& bus = c.bus();
  const auto owner = bus.interface()->serviceOwner(kBusServiceName);
  if (!owner.isValid()) return fail("Monitor is not running");
  Watcher watcher(cmd.json);
  if (!bus.connect(kBusServiceName, kBusObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged", &watcher,
                   SLOT(properties_changed(QDBusMessage))) ||
      !bus.connect(kBusServiceName, kBusObjectPath, kDeviceInterface, "MouseEvent", &watcher,
                   SLOT(mouse_event(QDBusMessage))))
    return fail("cannot watch: " + bus.lastError().message().toStdString());
  // The match rules are in place once the bus has answered a call after them.
  bus.interface()->serviceOwner(kBusServiceName);

  // An interrupt or a termination ends the watch normally.
  if (::pipe2(g_stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail("cannot watch: no pipe");
  QSocketNotifier stop(g_stop_pipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  std::fprintf(stderr, "morvath-t60r: watching (Ctrl+C ends)\n");
  QCoreApplication::exec();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommandLine parsed = parse_command_line(args);
  const Command& cmd = parsed.command;
  if (!parsed.usage_error.empty()) {
    std::fprintf(stderr, "morvath-t60r: %s\nTry 'morvath-t60r --help'.\n", parsed.usage_error.c_str());
    return kUsageExit;
  }
  if (cmd.help) {
    std::fputs(help_text(cmd.verb).c_str(), stdout);
    return 0;
  }
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<QList<QByteArray>>();
  qDBusRegisterMetaType<QList<qlonglong>>();
  Client client;
  if (auto f = client.connect()) return fail(f->message);
  switch (cmd.verb) {
    case Verb::status: return cmd_status(client, cmd);
    case Verb::profile: return cmd_profile(client, cmd);
    case Verb::get: return cmd_get(client, cmd);
    case Verb::set: return cmd_set(client, cmd);
    case Verb::export_profile:
    case Verb::import_profile: return cmd_file(client, cmd);
    case Verb::watch: return cmd_watch(client, cmd);
    case Verb::none: break;
  }
  return kUsageExit;
}
