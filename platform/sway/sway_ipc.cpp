#include "platform/sway/sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <vector>

namespace platform {

std::string sway_ipc_message(std::uint32_t type, std::string_view payload) {
  std::string out(kSwayIpcMagic);
  const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
  out.append(reinterpret_cast<const char*>(&length), sizeof length);
  out.append(reinterpret_cast<const char*>(&type), sizeof type);
  out.append(payload);
  return out;
}

SwayFrame read_sway_frame(std::string_view bytes) {
  SwayFrame f;
  const std::size_t magic = std::min(bytes.size(), kSwayIpcMagic.size());
  if (bytes.substr(0, magic) != kSwayIpcMagic.substr(0, magic)) {
    f.status = SwayFrameStatus::garbage;
    return f;
  }
  if (bytes.size() < kSwayHeaderSize) return f;
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 6, sizeof length);
  std::memcpy(&f.type, bytes.data() + 10, sizeof f.type);
  if (length > kSwayMaxPayload) {
    f.status = SwayFrameStatus::garbage;
    return f;
  }
  if (bytes.size() - kSwayHeaderSize < length) return f;
  f.payload = bytes.substr(kSwayHeaderSize, length);
  f.status = SwayFrameStatus::whole;
  return f;
}

namespace {

// A node that is a window: a view has a pid, or at least an app id or X11
// properties (sway gives the pid of every view it maps).
bool is_window(const QJsonObject& node) {
  return node.contains("pid") || node.value("app_id").isString() || node.value("window_properties").isObject();
}

}  // namespace

FocusAnswer sway_focused_window(std::string_view tree_json) {
  FocusAnswer answer;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray(tree_json.data(), static_cast<qsizetype>(tree_json.size())));
  if (!doc.isObject()) {
    answer.status = FocusQueryStatus::bad_reply;
    return answer;
  }
  // Depth first without recursion: the depth of a tree is the sender's choice.
  std::vector<QJsonObject> stack{doc.object()};
  while (!stack.empty()) {
    const QJsonObject node = std::move(stack.back());
    stack.pop_back();
    if (node.value("focused").toBool(false)) {
      if (!is_window(node)) {
        answer.status = FocusQueryStatus::no_focus;
        return answer;
      }
      answer.status = FocusQueryStatus::ok;
      const QJsonValue app_id = node.value("app_id");
      answer.window.app_id = app_id.isString()
                                 ? app_id.toString().toStdString()
                                 : node.value("window_properties").toObject().value("class").toString().toStdString();
      answer.window.title = node.value("name").toString().toStdString();
      const QJsonValue pid = node.value("pid");
      if (pid.isDouble() && pid.toDouble() >= 1 && pid.toDouble() <= 2147483647.0 &&
          pid.toDouble() == static_cast<double>(pid.toInt()))
        answer.window.pid = pid.toInt();
      return answer;
    }
    for (const char* children : {"nodes", "floating_nodes"})
      for (const QJsonValue& child : node.value(children).toArray())
        if (child.isObject()) stack.push_back(child.toObject());
  }
  answer.status = FocusQueryStatus::no_focus;
  return answer;
}

SwayFocus::SwayFocus(std::string socket_path, std::chrono::milliseconds limit)
    : socket_path_(std::move(socket_path)), limit_(limit) {}

FocusAnswer SwayFocus::focused_window() {
  const std::string request = sway_ipc_message(kSwayGetTree, {});
  const SocketExchange ex = exchange_on_socket(
      socket_path_, request,
      [](std::string_view bytes) { return read_sway_frame(bytes).status != SwayFrameStatus::incomplete; },
      limit_, kSwayHeaderSize + kSwayMaxPayload);
  FocusAnswer answer;
  if (ex.status != SocketExchangeStatus::ok) {
    answer.status = focus_status_of(ex.status);
    return answer;
  }
  const SwayFrame frame = read_sway_frame(ex.reply);
  if (frame.status != SwayFrameStatus::whole || frame.type != kSwayGetTree) {
    answer.status = FocusQueryStatus::bad_reply;
    return answer;
  }
  return sway_focused_window(frame.payload);
}

}  // namespace platform
