// Bringing the window of another program to the front: restored when it is
// minimised, raised, and made the active window, as the user asked for it
// somewhere else (a menu entry, a mouse button, a second start).
//
// The request goes to the window over the window bus as a posted
// WM_COPYDATA tagged FRONT_REQUEST_TAG; its bytes are the desktop's
// activation token for the request (XDG_ACTIVATION_TOKEN on Wayland; may be
// empty). The window does the work itself: only the program that owns a
// window can restore and activate it on every desktop. docs/window-bus.md
// gives the format for outside programs.
//
//   // the requester
//   platform::request_front(mt::OPTION_WINDOW_TITLE, platform::activation_token_from_environment());
//   // the window's message handler
//   if (auto token = platform::front_request_of(m)) bring_to_front(*token);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_bus.h"

namespace platform {

// dwData of the request: the bytes "MTFRONT".
inline constexpr std::uint64_t FRONT_REQUEST_TAG = 0x00544E4F5246544DULL;
// Tokens are short; anything longer is not one.
inline constexpr std::size_t FRONT_TOKEN_MAX = 1024;

// Posts the request; false when there is no such window or it did not take
// the message. A token that is not one (too long, bytes outside 0x21-0x7E)
// is left out, the request still goes.
bool request_front(std::string_view title, std::string_view token);

// The token of a front request (empty when it came without one, or with
// one that is not a token); nothing when `m` is not a front request.
std::optional<std::string> front_request_of(const WindowMessage& m);

// The token the desktop gave this process for the window it is to show
// (XDG_ACTIVATION_TOKEN); empty without one.
std::string activation_token_from_environment();

// Whether the bytes can be a token (see request_front).
bool is_activation_token(std::string_view token);

// Makes a window of this program the active one on the desktop. The desktop
// backends implement it (X11: platform/x11/x11_window_activation.h).
class WindowActivation {
 public:
  virtual ~WindowActivation() = default;
  // `native_window` is the toolkit's id of the window (X11: its XID).
  virtual bool activate(std::uint64_t native_window, std::string_view token) = 0;
};

}  // namespace platform
