#include "platform/wayland/wayland_globals.h"

#include <wayland-client.h>

#include <cstring>

namespace platform {

namespace {

struct Search {
  const char* interface_name;
  bool found = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* search = static_cast<Search*>(data);
  if (std::strcmp(interface, search->interface_name) == 0) search->found = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
constexpr wl_registry_listener kListener = {on_global, on_global_remove};

}  // namespace

bool compositor_offers(const char* display_name, const char* interface_name) {
  if (interface_name == nullptr) return false;
  wl_display* display = wl_display_connect(display_name);
  if (display == nullptr) return false;
  Search search{interface_name};
  wl_registry* registry = wl_display_get_registry(display);
  if (registry != nullptr) {
    wl_registry_add_listener(registry, &kListener, &search);
    if (wl_display_roundtrip(display) < 0) search.found = false;
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return search.found;
}

}  // namespace platform
