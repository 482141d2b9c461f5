// KWinScripting over the session bus.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QXmlStreamReader>

#include "platform/kde/kwin_script.h"

namespace platform {

namespace {

constexpr char kService[] = "org.kde.KWin";
constexpr char kScriptingPath[] = "/Scripting";
constexpr char kScriptingInterface[] = "org.kde.kwin.Scripting";
constexpr char kScriptInterface[] = "org.kde.kwin.Script";
constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

class SessionBusKWinScripting final : public KWinScripting {
 public:
  explicit SessionBusKWinScripting(int timeout_ms) : timeout_ms_(timeout_ms) {}

  bool is_loaded(const std::string& plugin) override {
    QDBusMessage r = call(kScriptingPath, kScriptingInterface, "isScriptLoaded", {QString::fromStdString(plugin)});
    return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
  }
  int load(const std::string& file, const std::string& plugin) override {
    QDBusMessage r = call(kScriptingPath, kScriptingInterface, "loadScript",
                          {QString::fromStdString(file), QString::fromStdString(plugin)});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return -1;
    bool ok = false;
    const int id = r.arguments().value(0).toInt(&ok);
    return ok ? id : -1;
  }
  bool run(const std::string& object_path) override {
    return call(QString::fromStdString(object_path), kScriptInterface, "run", {}).type() ==
           QDBusMessage::ReplyMessage;
  }
  bool unload(const std::string& plugin) override {
    QDBusMessage r = call(kScriptingPath, kScriptingInterface, "unloadScript", {QString::fromStdString(plugin)});
    return r.type() == QDBusMessage::ReplyMessage && r.arguments().value(0).toBool();
  }
  std::vector<std::string> script_objects() override {
    return kwin_script_objects(children("/"), children(kScriptingPath));
  }
  bool run_loaded() override {
    return call(kScriptingPath, kScriptingInterface, "start", {}).type() == QDBusMessage::ReplyMessage;
  }

 private:
  QDBusMessage call(const QString& path, const char* interface, const char* method, const QVariantList& args) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
    m.setArguments(args);
    if (!bus.isConnected()) return m.createErrorReply(QDBusError::Disconnected, "no session bus");
    return bus.call(m, QDBus::Block, timeout_ms_);
  }

  // The names of the object's child nodes, from its introspection data.
  std::vector<std::string> children(const QString& path) {
    QDBusMessage r = call(path, kIntrospectable, "Introspect", {});
    std::vector<std::string> out;
    if (r.type() != QDBusMessage::ReplyMessage) return out;
    QXmlStreamReader xml(r.arguments().value(0).toString());
    int depth = 0;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType t = xml.readNext();
      if (t == QXmlStreamReader::StartElement) {
        ++depth;
        // The object itself is the outer node; its children are one level in.
        if (depth == 2 && xml.name() == QLatin1String("node"))
          out.push_back(xml.attributes().value("name").toString().toStdString());
      } else if (t == QXmlStreamReader::EndElement) {
        --depth;
      }
    }
    return out;
  }

  int timeout_ms_;
};

}  // namespace

std::unique_ptr<KWinScripting> session_bus_kwin_scripting(int timeout_ms) {
  return std::make_unique<SessionBusKWinScripting>(timeout_ms);
}

}  // namespace platform
