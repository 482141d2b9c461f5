// The focused window as a compositor's own IPC tells it (sway's, Hyprland's),
// for the pid that the wlroots toplevel protocol does not give. One question,
// asked when the activated toplevel changes, answered within a time limit: a
// compositor that stalls costs Monitor at most that long, never a hang.
//
// The answer is trusted only when it names the same window as the toplevel
// being reported (same app id, same title): the focus may have moved on
// between the two.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foreground_window.h"

namespace platform {

enum class FocusQueryStatus {
  ok,           // the compositor named its focused window (pid may still be unknown)
  no_focus,     // it answered: no window has the focus (an empty workspace)
  unreachable,  // no socket, or the connection was refused or lost
  timed_out,    // no whole answer within the time limit
  bad_reply,    // an answer that is not what was asked for
};

const char* focus_query_status_name(FocusQueryStatus status);

struct FocusAnswer {
  FocusQueryStatus status = FocusQueryStatus::unreachable;
  ForegroundWindow window;  // filled when ok
};

class FocusedWindowQuery {
 public:
  virtual ~FocusedWindowQuery() = default;
  virtual FocusAnswer focused_window() = 0;
  // For the log: "sway", "hyprland".
  virtual const char* name() const = 0;
};

// The pid of `reported` from the compositor's answer: only when the answer is
// ok, has a pid above 0, and names the same window (app id and title equal).
std::optional<int> agreed_pid(const FocusAnswer& answer, const ForegroundWindow& reported);

// The time a compositor gets to answer one question, connecting included.
inline constexpr std::chrono::milliseconds kFocusQueryTimeLimit{200};

// One exchange on a Unix stream socket, all of it within `limit`: connect,
// send `request`, read until `whole` says the bytes read make a whole answer
// (or until the peer closes, when `whole` is empty). Non-blocking throughout.
enum class SocketExchangeStatus {
  ok,           // a whole answer (or, reading to the end, the peer closed)
  unreachable,  // no such socket, refused, or a path too long for a socket
  failed,       // the connection broke, or the peer closed before a whole answer
  timed_out,    // the limit passed first
  too_long,     // more than `max_bytes` came
};

struct SocketExchange {
  SocketExchangeStatus status = SocketExchangeStatus::unreachable;
  std::string reply;  // what was read, whole or not
};

// Tells whether the bytes read so far are a whole answer.
using WholeAnswer = std::function<bool(std::string_view)>;

SocketExchange exchange_on_socket(const std::string& path, std::string_view request, const WholeAnswer& whole,
                                  std::chrono::milliseconds limit, std::size_t max_bytes);

// The focus query's status for an exchange that did not bring an answer.
FocusQueryStatus focus_status_of(SocketExchangeStatus status);

}  // namespace platform
