#include "platform/sway/sway_pointer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>

#include "platform/process_capture.h"
#include "platform/process_launcher.h"

namespace platform {

std::vector<std::string> sway_pointer_identifiers(const std::string& get_inputs_json, int vendor, int product) {
  std::vector<std::string> out;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(get_inputs_json));
  if (!doc.isArray()) return out;
  for (const QJsonValue& v : doc.array()) {
    const QJsonObject input = v.toObject();
    if (input.value("type").toString() != "pointer") continue;
    if (input.value("vendor").toInt(-1) != vendor || input.value("product").toInt(-1) != product) continue;
    const std::string id = input.value("identifier").toString().toStdString();
    // An identifier is one argument to swaymsg: no blanks or quotes in it.
    if (id.empty() || id.find_first_of(" \t\n\"'") != std::string::npos) continue;
    bool seen = false;
    for (const std::string& o : out) seen = seen || o == id;
    if (!seen) out.push_back(id);
  }
  return out;
}

SwayPointerSystem::SwayPointerSystem(Swaymsg swaymsg, int vendor, int product)
    : swaymsg_(std::move(swaymsg)), vendor_(vendor), product_(product) {}

void SwayPointerSystem::set_on_each(const std::string& setting, const std::string& value) {
  bool ok = false;
  const std::string inputs = swaymsg_({"-t", "get_inputs", "-r"}, ok);
  if (!ok) return;
  for (const std::string& id : sway_pointer_identifiers(inputs, vendor_, product_))
    swaymsg_({"input", id, setting, value}, ok);
}

void SwayPointerSystem::set_mouse(const int (&params)[3]) {
  set_on_each("accel_profile", params[2] == 0 ? "flat" : "adaptive");
}

void SwayPointerSystem::set_pointer_speed(int speed) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, desktop_pointer_speed(speed), std::chars_format::fixed, 3);
  set_on_each("pointer_accel", std::string(buf, r.ptr));
}

SwayPointerSystem::Swaymsg installed_swaymsg(int timeout_ms) {
  const std::string program = find_in_path("swaymsg");
  return [program, timeout_ms](const std::vector<std::string>& args, bool& ok) {
    ok = false;
    if (program.empty()) return std::string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_and_capture(argv, timeout_ms, ok);
  };
}

}  // namespace platform
