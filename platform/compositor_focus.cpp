#include "platform/compositor_focus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

const char* focus_query_status_name(FocusQueryStatus status) {
  switch (status) {
    case FocusQueryStatus::ok: return "ok";
    case FocusQueryStatus::no_focus: return "no window focused";
    case FocusQueryStatus::unreachable: return "unreachable";
    case FocusQueryStatus::timed_out: return "no answer in time";
    case FocusQueryStatus::bad_reply: return "an answer it could not read";
  }
  return "?";
}

std::optional<int> agreed_pid(const FocusAnswer& answer, const ForegroundWindow& reported) {
  if (answer.status != FocusQueryStatus::ok || !answer.window.pid || *answer.window.pid <= 0) return std::nullopt;
  if (answer.window.app_id != reported.app_id || answer.window.title != reported.title) return std::nullopt;
  return answer.window.pid;
}

FocusQueryStatus focus_status_of(SocketExchangeStatus status) {
  switch (status) {
    case SocketExchangeStatus::ok: return FocusQueryStatus::ok;
    case SocketExchangeStatus::unreachable:
    case SocketExchangeStatus::failed: return FocusQueryStatus::unreachable;
    case SocketExchangeStatus::timed_out: return FocusQueryStatus::timed_out;
    case SocketExchangeStatus::too_long: return FocusQueryStatus::bad_reply;
  }
  return FocusQueryStatus::unreachable;
}

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits for `events` on fd until the deadline: the events that came, 0 when
// the time is up, -1 on an error of poll itself.
int wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(left) + 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n;
    return p.revents;
  }
}

}  // namespace

SocketExchange exchange_on_socket(const std::string& path, std::string_view request, const WholeAnswer& whole,
                                  std::chrono::milliseconds limit, std::size_t max_bytes) {
  SocketExchange out;
  const Clock::time_point deadline = Clock::now() + limit;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path || path.find('\0') != std::string::npos) return out;
  std::memcpy(addr.sun_path, path.data(), path.size());

  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return out;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // A listener whose queue is full does not take the connection now: a
    // stalled compositor, not a missing one.
    if (errno == EAGAIN) {
      out.status = SocketExchangeStatus::timed_out;
      return out;
    }
    if (errno != EINPROGRESS) return out;
    int ev = wait_for(fd.get(), POLLOUT, deadline);
    if (ev == 0) {
      out.status = SocketExchangeStatus::timed_out;
      return out;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (ev < 0 || ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return out;
  }

  while (!request.empty()) {
    ssize_t n = ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
    if (n > 0) {
      request.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int ev = wait_for(fd.get(), POLLOUT, deadline);
      if (ev == 0) {
        out.status = SocketExchangeStatus::timed_out;
        return out;
      }
      if (ev > 0 && !(ev & (POLLERR | POLLNVAL))) continue;
    }
    out.status = SocketExchangeStatus::failed;
    return out;
  }

  char buf[16384];
  for (;;) {
    ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    if (n > 0) {
      if (out.reply.size() + static_cast<std::size_t>(n) > max_bytes) {
        out.status = SocketExchangeStatus::too_long;
        return out;
      }
      out.reply.append(buf, static_cast<std::size_t>(n));
      if (whole && whole(out.reply)) {
        out.status = SocketExchangeStatus::ok;
        return out;
      }
      // A peer that keeps sending gets no more time than one that is silent.
      if (Clock::now() >= deadline) {
        out.status = SocketExchangeStatus::timed_out;
        return out;
      }
      continue;
    }
    if (n == 0) {
      // The peer is done: a whole answer only when reading to the end.
      out.status = whole ? SocketExchangeStatus::failed : SocketExchangeStatus::ok;
      return out;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      out.status = SocketExchangeStatus::failed;
      return out;
    }
    int ev = wait_for(fd.get(), POLLIN, deadline);
    if (ev == 0) {
      out.status = SocketExchangeStatus::timed_out;
      return out;
    }
    if (ev < 0) {
      out.status = SocketExchangeStatus::failed;
      return out;
    }
    // POLLHUP or POLLERR: the next recv tells what is left.
  }
}

}  // namespace platform
