#include "platform/wayland/shortcuts_inhibitor.h"

#include <wayland-client.h>

#include <cstring>
#include <utility>

#include "keyboard-shortcuts-inhibit-v1-client.h"

namespace platform {

struct ShortcutsInhibitor::State {
  wl_display* display = nullptr;
  zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
  zwp_keyboard_shortcuts_inhibitor_v1* inhibitor = nullptr;
  ShortcutsInhibit status = ShortcutsInhibit::not_wayland;
  Changed changed;

  void set(ShortcutsInhibit s) {
    if (s == status) return;
    status = s;
    if (changed) changed(s);
  }

  static void on_active(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    static_cast<State*>(data)->set(ShortcutsInhibit::active);
  }
  static void on_inactive(void* data, zwp_keyboard_shortcuts_inhibitor_v1*) {
    static_cast<State*>(data)->set(ShortcutsInhibit::refused);
  }
  static constexpr zwp_keyboard_shortcuts_inhibitor_v1_listener kListener = {on_active, on_inactive};

  void destroy() {
    if (inhibitor) zwp_keyboard_shortcuts_inhibitor_v1_destroy(inhibitor);
    if (manager) zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(manager);
    inhibitor = nullptr;
    manager = nullptr;
    // The destroy requests go now, not when the owner next flushes: the
    // compositor's shortcuts are back as the caller returns.
    if (display) wl_display_flush(display);
  }
};

namespace {

struct Lookup {
  wl_registry* registry = nullptr;
  zwp_keyboard_shortcuts_inhibit_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* lookup = static_cast<Lookup*>(data);
  if (lookup->manager == nullptr &&
      std::strcmp(interface, zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) == 0)
    lookup->manager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1));
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

// Binds the manager through a registry on a queue of our own; the manager
// then moves to the display's default queue, where the owner dispatches it.
zwp_keyboard_shortcuts_inhibit_manager_v1* bind_manager(wl_display* display) {
  wl_event_queue* queue = wl_display_create_queue(display);
  if (queue == nullptr) return nullptr;
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapper == nullptr) {
    wl_event_queue_destroy(queue);
    return nullptr;
  }
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  Lookup lookup;
  lookup.registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  if (lookup.registry != nullptr) {
    wl_registry_add_listener(lookup.registry, &kRegistryListener, &lookup);
    if (wl_display_roundtrip_queue(display, queue) < 0 && lookup.manager != nullptr) {
      zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(lookup.manager);
      lookup.manager = nullptr;
    }
    wl_registry_destroy(lookup.registry);
  }
  if (lookup.manager != nullptr) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(lookup.manager), nullptr);
  wl_event_queue_destroy(queue);
  return lookup.manager;
}

}  // namespace

ShortcutsInhibitor::ShortcutsInhibitor() : state_(std::make_unique<State>()) {}

ShortcutsInhibitor::~ShortcutsInhibitor() {
  if (state_) state_->destroy();
}

ShortcutsInhibitor::ShortcutsInhibitor(ShortcutsInhibitor&& other) noexcept
    : state_(std::exchange(other.state_, std::make_unique<State>())) {}

ShortcutsInhibitor& ShortcutsInhibitor::operator=(ShortcutsInhibitor&& other) noexcept {
  if (this != &other) {
    if (state_) state_->destroy();
    state_ = std::exchange(other.state_, std::make_unique<State>());
  }
  return *this;
}

ShortcutsInhibitor ShortcutsInhibitor::request(wl_display* display, wl_surface* surface, wl_seat* seat,
                                               Changed changed) {
  ShortcutsInhibitor out;
  State& s = *out.state_;
  if (display == nullptr) return out;
  s.display = display;
  s.status = ShortcutsInhibit::missing;
  if (surface == nullptr || seat == nullptr) return out;
  s.manager = bind_manager(display);
  if (s.manager == nullptr) return out;
  // The listener's data is the State, which stays where it is for the
  // handle's life (a move takes the pointer along).
  s.inhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(s.manager, surface, seat);
  if (s.inhibitor == nullptr) return out;
  zwp_keyboard_shortcuts_inhibitor_v1_add_listener(s.inhibitor, &State::kListener, &s);
  s.status = ShortcutsInhibit::requested;
  s.changed = std::move(changed);
  wl_display_flush(display);
  return out;
}

ShortcutsInhibit ShortcutsInhibitor::status() const { return state_ ? state_->status : ShortcutsInhibit::not_wayland; }

void ShortcutsInhibitor::abandon() {
  if (state_) *state_ = State{};
}

void ShortcutsInhibitor::reset() {
  if (!state_) return;
  state_->destroy();
  *state_ = State{};
}

}  // namespace platform
