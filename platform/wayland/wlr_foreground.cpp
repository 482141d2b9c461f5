#include "platform/wayland/wlr_foreground.h"

#include <wayland-client.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "foreign-toplevel-v1-client.h"
#include "platform/wayland/connection_turn.h"
#include "platform/wayland/toplevel_tracker.h"

namespace platform {

struct WlrForeground::Impl {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager = nullptr;
  std::unordered_set<zwlr_foreign_toplevel_handle_v1*> handles;
  ToplevelTracker tracker;
  std::unique_ptr<FocusedWindowQuery> focus_query;
  std::function<void(FocusQueryStatus)> focus_failed;
  // The activation last asked about, and the window as it was shown then.
  std::uint64_t asked_serial = 0;
  std::string asked_app_id, asked_title;

  static Impl* of(void* data) { return static_cast<Impl*>(data); }
  static ToplevelTracker::Id id(zwlr_foreign_toplevel_handle_v1* h) { return reinterpret_cast<ToplevelTracker::Id>(h); }

  // Handle events.
  static void on_title(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* title) {
    of(data)->tracker.title(id(h), title ? title : "");
  }
  static void on_app_id(void* data, zwlr_foreign_toplevel_handle_v1* h, const char* app_id) {
    of(data)->tracker.app_id(id(h), app_id ? app_id : "");
  }
  static void on_output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void on_state(void* data, zwlr_foreign_toplevel_handle_v1* h, wl_array* state) {
    // The array holds 32-bit values; a size that is no multiple of 4 ends at
    // the last whole one.
    std::size_t count = state ? state->size / sizeof(uint32_t) : 0;
    std::vector<uint32_t> values(count);
    if (count) std::memcpy(values.data(), state->data, count * sizeof(uint32_t));
    of(data)->tracker.states(id(h), values.data(), count);
  }
  static void on_done(void* data, zwlr_foreign_toplevel_handle_v1* h) { of(data)->tracker.done(id(h)); }
  static void on_closed(void* data, zwlr_foreign_toplevel_handle_v1* h) {
    Impl* self = of(data);
    self->tracker.closed(id(h));
    self->handles.erase(h);
    zwlr_foreign_toplevel_handle_v1_destroy(h);
  }
  static constexpr zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
      on_title, on_app_id, on_output, on_output, on_state, on_done, on_closed,
  };

  // Manager events.
  static void on_toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* h) {
    Impl* self = of(data);
    self->handles.insert(h);
    self->tracker.created(id(h));
    zwlr_foreign_toplevel_handle_v1_add_listener(h, &kHandleListener, self);
  }
  static void on_finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    Impl* self = of(data);
    self->drop_windows();
    if (self->manager) zwlr_foreign_toplevel_manager_v1_destroy(self->manager);
    self->manager = nullptr;
  }
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {on_toplevel, on_finished};

  // Registry events.
  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    Impl* self = of(data);
    if (self->manager || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0) return;
    self->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, 1));
    zwlr_foreign_toplevel_manager_v1_add_listener(self->manager, &kManagerListener, self);
  }
  static void on_global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

  void drop_windows() {
    for (zwlr_foreign_toplevel_handle_v1* h : handles) zwlr_foreign_toplevel_handle_v1_destroy(h);
    handles.clear();
    tracker.clear();
  }

  void disconnect() {
    drop_windows();
    if (manager) zwlr_foreign_toplevel_manager_v1_destroy(manager);
    manager = nullptr;
    if (registry) wl_registry_destroy(registry);
    registry = nullptr;
    if (display) wl_display_disconnect(display);
    display = nullptr;
  }
};

WlrForeground::WlrForeground(const char* display_name) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.display = wl_display_connect(display_name);
  if (!s.display) return;
  s.registry = wl_display_get_registry(s.display);
  wl_registry_add_listener(s.registry, &Impl::kRegistryListener, &s);
  // The globals, then the windows open now.
  if (wl_display_roundtrip(s.display) < 0 || !s.manager || wl_display_roundtrip(s.display) < 0) s.disconnect();
}

WlrForeground::~WlrForeground() { impl_->disconnect(); }

bool WlrForeground::available() const { return impl_->display && impl_->manager; }

int WlrForeground::fd() const { return impl_->display ? wl_display_get_fd(impl_->display) : -1; }

bool WlrForeground::dispatch() {
  Impl& s = *impl_;
  if (!s.display) return false;
  if (!turn_connection(s.display) || !s.manager) {
    s.disconnect();
    return false;
  }
  return true;
}

void WlrForeground::set_focus_query(std::unique_ptr<FocusedWindowQuery> query,
                                    std::function<void(FocusQueryStatus)> failed) {
  impl_->focus_query = std::move(query);
  impl_->focus_failed = std::move(failed);
}

std::optional<ForegroundWindow> WlrForeground::foreground_window() {
  if (!dispatch()) return std::nullopt;
  Impl& s = *impl_;
  std::optional<ForegroundWindow> w = s.tracker.activated();
  if (!w || w->pid || !s.focus_query) return w;
  // Once per activation and look: a window whose pid the compositor did not
  // confirm is asked about again only when it is activated anew, or when its
  // app id or title changes (the compositor may have shown the newer title
  // while ours was on its way), not at every poll.
  const std::optional<ToplevelTracker::Activation> a = s.tracker.activation();
  if (!a || (a->serial == s.asked_serial && w->app_id == s.asked_app_id && w->title == s.asked_title)) return w;
  s.asked_serial = a->serial;
  s.asked_app_id = w->app_id;
  s.asked_title = w->title;
  const FocusAnswer answer = s.focus_query->focused_window();
  if (std::optional<int> pid = agreed_pid(answer, *w)) {
    s.tracker.set_pid(a->id, *pid);
    w->pid = pid;
  } else if (answer.status != FocusQueryStatus::ok && answer.status != FocusQueryStatus::no_focus &&
             s.focus_failed) {
    s.focus_failed(answer.status);
  }
  return w;
}

}  // namespace platform
