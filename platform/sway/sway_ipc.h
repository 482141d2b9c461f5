// sway's IPC (the i3 IPC): the focused window and its pid, from GET_TREE over
// the Unix socket that SWAYSOCK names.
//
// A message, either way, is the magic "i3-ipc", the payload's length and the
// message type (both 32-bit, in the machine's byte order), then the payload.
// The reply to GET_TREE (type 4) is the layout tree as JSON; the focused node
// carries "focused": true, and a window's node its "pid", "name" (title) and
// "app_id" (null for an XWayland window, whose class is in
// "window_properties").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/compositor_focus.h"

namespace platform {

inline constexpr std::string_view kSwayIpcMagic = "i3-ipc";
inline constexpr std::uint32_t kSwayGetTree = 4;
inline constexpr std::size_t kSwayHeaderSize = 14;
// A tree larger than this is not read (a busy desktop's is some hundred KiB).
inline constexpr std::size_t kSwayMaxPayload = 16u << 20;

std::string sway_ipc_message(std::uint32_t type, std::string_view payload);

enum class SwayFrameStatus {
  whole,       // a whole message: type and payload are set
  incomplete,  // a prefix of one: read on
  garbage,     // no magic, or a length past kSwayMaxPayload
};

struct SwayFrame {
  SwayFrameStatus status = SwayFrameStatus::incomplete;
  std::uint32_t type = 0;
  std::string_view payload;  // into the bytes given
};

// The first message in `bytes`.
SwayFrame read_sway_frame(std::string_view bytes);

// The focused window in GET_TREE's JSON: ok with its app id (or X11 class),
// title and pid; no_focus when the focused node is no window (a workspace);
// bad_reply for text that is not such a tree.
FocusAnswer sway_focused_window(std::string_view tree_json);

// The focused window of the sway whose IPC socket is `socket_path`.
class SwayFocus final : public FocusedWindowQuery {
 public:
  explicit SwayFocus(std::string socket_path, std::chrono::milliseconds limit = kFocusQueryTimeLimit);
  FocusAnswer focused_window() override;
  const char* name() const override { return "sway"; }

 private:
  std::string socket_path_;
  std::chrono::milliseconds limit_;
};

}  // namespace platform
