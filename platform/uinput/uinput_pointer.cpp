#include "platform/uinput/uinput_pointer.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr char kDeviceName[] = "Morvath Monitor sideways scroll";
constexpr int kHiResPerNotch = 120;

UinputStatus open_status(int err) {
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR: return UinputStatus::no_node;
    case EACCES:
    case EPERM:
    case EROFS: return UinputStatus::denied;
    default: return UinputStatus::failed;
  }
}

int open_node(const char* node, UinputStatus& status) {
  int fd = ::open(node, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    status = open_status(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    ::close(fd);
    status = UinputStatus::refused;
    return -1;
  }
  return fd;
}

// The capabilities, the identity, then the device itself.
UinputStatus make_device(int fd) {
  auto set = [fd](unsigned long request, int value) { return ::ioctl(fd, request, value) == 0; };
  bool ok = set(UI_SET_EVBIT, EV_KEY) && set(UI_SET_KEYBIT, BTN_LEFT) && set(UI_SET_KEYBIT, BTN_RIGHT) &&
            set(UI_SET_KEYBIT, BTN_MIDDLE) && set(UI_SET_EVBIT, EV_REL) && set(UI_SET_RELBIT, REL_X) &&
            set(UI_SET_RELBIT, REL_Y) && set(UI_SET_RELBIT, REL_HWHEEL) && set(UI_SET_RELBIT, REL_HWHEEL_HI_RES);
  if (!ok) return errno == ENOTTY || errno == EINVAL ? UinputStatus::refused : UinputStatus::failed;
  uinput_setup setup;
  std::memset(&setup, 0, sizeof setup);
  setup.id.bustype = BUS_VIRTUAL;
  setup.id.vendor = 0;
  setup.id.product = 0;
  setup.id.version = 1;
  static_assert(sizeof kDeviceName <= UINPUT_MAX_NAME_SIZE);
  std::memcpy(setup.name, kDeviceName, sizeof kDeviceName);
  if (::ioctl(fd, UI_DEV_SETUP, &setup) != 0 || ::ioctl(fd, UI_DEV_CREATE) != 0)
    return errno == ENOTTY || errno == EINVAL ? UinputStatus::refused : UinputStatus::failed;
  return UinputStatus::created;
}

}  // namespace

const char* uinput_status_text(UinputStatus status) {
  switch (status) {
    case UinputStatus::created: return "created";
    case UinputStatus::no_node: return "no uinput node";
    case UinputStatus::denied: return "no access to the uinput node";
    case UinputStatus::refused: return "the uinput node refused the device";
    case UinputStatus::failed: break;
  }
  return "failed";
}

std::vector<InputEventData> sideways_scroll_events(int steps) {
  std::vector<InputEventData> events;
  if (steps == 0) return events;
  const int sign = steps > 0 ? 1 : -1;
  // Compared before negating: -INT_MIN does not exist.
  const int notches = steps > 0 ? std::min(steps, kMaxSidewaysNotches)
                                : (steps < -kMaxSidewaysNotches ? kMaxSidewaysNotches : -steps);
  events.reserve(static_cast<std::size_t>(notches) * 3);
  for (int i = 0; i < notches; ++i) {
    events.push_back({EV_REL, REL_HWHEEL, sign});
    events.push_back({EV_REL, REL_HWHEEL_HI_RES, sign * kHiResPerNotch});
    events.push_back({EV_SYN, SYN_REPORT, 0});
  }
  return events;
}

bool write_input_events(int fd, const std::vector<InputEventData>& events) {
  if (fd < 0) return false;
  std::vector<input_event> raw(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    std::memset(&raw[i], 0, sizeof raw[i]);
    raw[i].type = events[i].type;
    raw[i].code = events[i].code;
    raw[i].value = events[i].value;
  }
  const char* p = reinterpret_cast<const char*>(raw.data());
  std::size_t left = raw.size() * sizeof(input_event);
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

UinputPointer::UinputPointer(UinputPointer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UinputPointer& UinputPointer::operator=(UinputPointer&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UinputPointer::~UinputPointer() { close(); }

void UinputPointer::close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, UI_DEV_DESTROY);
  ::close(fd_);
  fd_ = -1;
}

UinputPointer UinputPointer::create(const char* node, UinputStatus* status) {
  UinputStatus st = UinputStatus::no_node;
  int fd = -1;
  if (node) {
    fd = open_node(node, st);
  } else {
    for (const char* n : kNodes) {
      fd = open_node(n, st);
      if (fd >= 0 || st != UinputStatus::no_node) break;
    }
  }
  if (fd >= 0) {
    st = make_device(fd);
    if (st != UinputStatus::created) {
      ::close(fd);
      fd = -1;
    }
  }
  if (status) *status = st;
  return fd >= 0 ? UinputPointer(fd) : UinputPointer();
}

bool UinputPointer::scroll_sideways(int steps) {
  if (steps == 0) return valid();
  return write_input_events(fd_, sideways_scroll_events(steps));
}

}  // namespace platform
