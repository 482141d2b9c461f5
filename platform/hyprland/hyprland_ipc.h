// Hyprland's request socket: the active window and its pid, from the
// request "j/activewindow" (JSON; "class" is the window's app id or X11
// class, "title", "pid"). The socket is .socket.sock in the instance's
// folder: $XDG_RUNTIME_DIR/hypr/<signature>/, before Hyprland 0.40
// /tmp/hypr/<signature>/; the signature is HYPRLAND_INSTANCE_SIGNATURE.
// Hyprland answers and closes the connection.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/compositor_focus.h"

namespace platform {

inline constexpr std::string_view kHyprlandActiveWindow = "j/activewindow";
// The answer names one window; more than this is not such an answer.
inline constexpr std::size_t kHyprlandMaxReply = 1u << 20;

// The request socket of the instance `signature`: the first of the runtime
// folder's and /tmp's that `exists`; "" when neither does, or when the
// signature is blank or would lead out of the folder ("..", a "/").
std::string hyprland_socket_path(std::string_view runtime_dir, std::string_view signature,
                                 const std::function<bool(const std::string&)>& exists);

// The active window in the answer to "j/activewindow": ok with class, title
// and pid; no_focus for an empty object (no window); bad_reply otherwise.
FocusAnswer hyprland_active_window(std::string_view json);

class HyprlandFocus final : public FocusedWindowQuery {
 public:
  explicit HyprlandFocus(std::string socket_path, std::chrono::milliseconds limit = kFocusQueryTimeLimit);
  FocusAnswer focused_window() override;
  const char* name() const override { return "hyprland"; }

 private:
  std::string socket_path_;
  std::chrono::milliseconds limit_;
};

}  // namespace platform
