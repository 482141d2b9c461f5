#include "platform/hyprland/hyprland_ipc.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

std::string hyprland_socket_path(std::string_view runtime_dir, std::string_view signature,
                                 const std::function<bool(const std::string&)>& exists) {
  if (signature.empty() || signature == "." || signature == ".." ||
      signature.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    return {};
  const std::string tail = "/hypr/" + std::string(signature) + "/.socket.sock";
  // A runtime folder is an absolute path; anything else is not one.
  if (!runtime_dir.empty() && runtime_dir.front() == '/') {
    std::string path = std::string(runtime_dir);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    path += tail;
    if (exists(path)) return path;
  }
  std::string old = "/tmp" + tail;
  return exists(old) ? old : std::string();
}

FocusAnswer hyprland_active_window(std::string_view json) {
  FocusAnswer answer;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
  if (!doc.isObject()) {
    answer.status = FocusQueryStatus::bad_reply;
    return answer;
  }
  const QJsonObject w = doc.object();
  if (w.isEmpty()) {
    answer.status = FocusQueryStatus::no_focus;
    return answer;
  }
  if (!w.value("class").isString() && !w.contains("pid")) {
    answer.status = FocusQueryStatus::bad_reply;
    return answer;
  }
  answer.status = FocusQueryStatus::ok;
  answer.window.app_id = w.value("class").toString().toStdString();
  answer.window.title = w.value("title").toString().toStdString();
  const QJsonValue pid = w.value("pid");
  if (pid.isDouble() && pid.toDouble() >= 1 && pid.toDouble() <= 2147483647.0 &&
      pid.toDouble() == static_cast<double>(pid.toInt()))
    answer.window.pid = pid.toInt();
  return answer;
}

HyprlandFocus::HyprlandFocus(std::string socket_path, std::chrono::milliseconds limit)
    : socket_path_(std::move(socket_path)), limit_(limit) {}

FocusAnswer HyprlandFocus::focused_window() {
  // Hyprland closes the connection after its answer: read to the end.
  const SocketExchange ex = exchange_on_socket(socket_path_, kHyprlandActiveWindow, {}, limit_, kHyprlandMaxReply);
  FocusAnswer answer;
  if (ex.status != SocketExchangeStatus::ok) {
    answer.status = focus_status_of(ex.status);
    return answer;
  }
  return hyprland_active_window(ex.reply);
}

}  // namespace platform
