// A virtual pointer device of Monitor's own, made through the kernel's uinput
// node. The desktop takes it like any other mouse (libinput on Wayland
// compositors and X servers), so its wheel notches reach whatever window is
// under the pointer, native Wayland and X11 alike.
//
// The device ("Morvath Monitor sideways scroll", virtual bus, ids 0:0 so no
// pointer setting meant for the mouse itself picks it up) has the left,
// right and middle buttons and relative X/Y, which make it a mouse to udev
// and libinput, and the horizontal wheel with its high-resolution twin. It
// only ever sends the wheel: one notch is REL_HWHEEL ±1 together with
// REL_HWHEEL_HI_RES ±120 and a SYN_REPORT, positive to the right.
//
// Access: /dev/uinput is root's unless a udev rule gives it to the user at
// the seat (the package's 70-morvath-t60r-uinput.rules, tag "uaccess").
// The device lives as long as its handle: the destructor destroys it, and
// the kernel does so too when the process ends in any way.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sideways_scroll.h"

namespace platform {

enum class UinputStatus {
  created,  // the device exists until the handle goes
  no_node,  // no uinput node (module not loaded, or the path names nothing)
  denied,   // the node is there but this user may not open it
  refused,  // the path is no uinput node, or the kernel refused the device
  failed,   // another system call failed
};

// One line for the log: "created", "no uinput node", ...
const char* uinput_status_text(UinputStatus status);

// What one kernel input event carries (the kernel stamps the time).
struct InputEventData {
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  std::int32_t value = 0;
  bool operator==(const InputEventData&) const = default;
};

// The events of `steps` horizontal wheel notches, one report per notch;
// positive to the right. Empty for 0; more than kMaxSidewaysNotches either
// way send that many.
inline constexpr int kMaxSidewaysNotches = 1000;
std::vector<InputEventData> sideways_scroll_events(int steps);

// Writes the events to fd as the kernel's struct input_event records, whole
// (a short write goes on where it stopped; EINTR retried). False on any
// other failure.
bool write_input_events(int fd, const std::vector<InputEventData>& events);

class UinputPointer final : public SidewaysScroll {
 public:
  // The nodes tried when none is named: the usual one, then the older place.
  static constexpr const char* kNodes[] = {"/dev/uinput", "/dev/input/uinput"};

  UinputPointer() = default;
  UinputPointer(UinputPointer&& other) noexcept;
  UinputPointer& operator=(UinputPointer&& other) noexcept;
  UinputPointer(const UinputPointer&) = delete;
  UinputPointer& operator=(const UinputPointer&) = delete;
  ~UinputPointer() override;

  // Opens the node (nullptr: kNodes in order, the first that exists) and
  // makes the device. Without success the handle is not valid, nothing is
  // left open, and status says why.
  static UinputPointer create(const char* node = nullptr, UinputStatus* status = nullptr);

  bool valid() const { return fd_ >= 0; }
  // Destroys the device now (the destructor does it otherwise).
  void close();

  bool scroll_sideways(int steps) override;
  const char* backend_name() const override { return "uinput"; }

 private:
  explicit UinputPointer(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
