#include "platform/wayland/wlr_virtual_pointer.h"

#include <time.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/wayland/connection_turn.h"
#include "virtual-pointer-v1-client.h"

namespace platform {

namespace {

// wl_pointer's numbers.
constexpr std::uint32_t kHorizontalAxis = 1;
constexpr std::uint32_t kWheelSource = 0;
// More notches than this in one call are not sent: the requests of one call
// must fit the connection's buffer.
constexpr int kMaxNotches = 1000;

std::uint32_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

}  // namespace

struct WlrVirtualPointer::Impl {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwlr_virtual_pointer_manager_v1* manager = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;

  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    Impl* self = static_cast<Impl*>(data);
    if (!self->manager && std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
      self->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (!self->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
      self->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
  static void on_global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

  void disconnect() {
    if (pointer) zwlr_virtual_pointer_v1_destroy(pointer);
    pointer = nullptr;
    if (manager) zwlr_virtual_pointer_manager_v1_destroy(manager);
    manager = nullptr;
    if (seat) wl_seat_destroy(seat);
    seat = nullptr;
    if (registry) wl_registry_destroy(registry);
    registry = nullptr;
    if (display) {
      // The destroys go out before the connection closes.
      wl_display_flush(display);
      wl_display_disconnect(display);
    }
    display = nullptr;
  }
};

WlrVirtualPointer::WlrVirtualPointer(const char* display_name) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.display = wl_display_connect(display_name);
  if (!s.display) return;
  s.registry = wl_display_get_registry(s.display);
  wl_registry_add_listener(s.registry, &Impl::kRegistryListener, &s);
  if (wl_display_roundtrip(s.display) < 0 || !s.manager) {
    s.disconnect();
    return;
  }
  // On the compositor's first seat (its choice when it has none).
  s.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(s.manager, s.seat);
  if (!s.pointer || wl_display_roundtrip(s.display) < 0) s.disconnect();
}

WlrVirtualPointer::~WlrVirtualPointer() { impl_->disconnect(); }

bool WlrVirtualPointer::available() const { return impl_->display && impl_->pointer; }

int WlrVirtualPointer::fd() const { return impl_->display ? wl_display_get_fd(impl_->display) : -1; }

bool WlrVirtualPointer::dispatch() {
  Impl& s = *impl_;
  if (!s.display) return false;
  if (!turn_connection(s.display)) {
    s.disconnect();
    return false;
  }
  return true;
}

bool WlrVirtualPointer::scroll_sideways(int steps) {
  if (!available()) return false;
  const int sign = steps > 0 ? 1 : -1;
  const int notches = steps > 0 ? std::min(steps, kMaxNotches) : (steps < -kMaxNotches ? kMaxNotches : -steps);
  Impl& s = *impl_;
  const std::uint32_t time = now_ms();
  for (int i = 0; steps != 0 && i < notches; ++i) {
    zwlr_virtual_pointer_v1_axis_discrete(s.pointer, time, kHorizontalAxis, wl_fixed_from_double(sign * kNotchValue),
                                          sign);
    // wlroots gives the source to the axis named last, so it follows the axis.
    zwlr_virtual_pointer_v1_axis_source(s.pointer, kWheelSource);
    zwlr_virtual_pointer_v1_frame(s.pointer);
  }
  return dispatch();
}

}  // namespace platform
