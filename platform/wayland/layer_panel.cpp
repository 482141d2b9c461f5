#include "platform/wayland/layer_panel.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "layer-shell-v1-client.h"
#include "platform/wayland/connection_turn.h"

namespace platform {

namespace {

constexpr const char* kNamespace = "osd";
constexpr std::uint32_t kKeyboardNone = 0;

}  // namespace

struct LayerPanel::Impl {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  std::uint32_t compositor_version = 0;  // set_buffer_scale from 3 on
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* shell = nullptr;

  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  bool configured = false;
  bool closed = false;
  int width = 0, height = 0;
  LayerPlacement placement;
  // Buffers the compositor still reads; each goes at its release.
  std::unordered_set<wl_buffer*> buffers;

  static Impl* of(void* data) { return static_cast<Impl*>(data); }

  static void on_configure(void* data, zwlr_layer_surface_v1* l, uint32_t serial, uint32_t, uint32_t) {
    // The panel asked for its own size; the compositor's answer is taken
    // as it comes and the picture keeps its size.
    zwlr_layer_surface_v1_ack_configure(l, serial);
    of(data)->configured = true;
  }
  static void on_closed(void* data, zwlr_layer_surface_v1*) { of(data)->closed = true; }
  static constexpr zwlr_layer_surface_v1_listener kLayerListener = {on_configure, on_closed};

  static void on_release(void* data, wl_buffer* b) {
    of(data)->buffers.erase(b);
    wl_buffer_destroy(b);
  }
  static constexpr wl_buffer_listener kBufferListener = {on_release};

  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    Impl* s = of(data);
    if (!s->compositor && std::strcmp(interface, wl_compositor_interface.name) == 0) {
      s->compositor_version = std::min<uint32_t>(version, 3);
      s->compositor = static_cast<wl_compositor*>(
          wl_registry_bind(registry, name, &wl_compositor_interface, s->compositor_version));
    }
    else if (!s->shm && std::strcmp(interface, wl_shm_interface.name) == 0)
      s->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (!s->shell && std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
      s->shell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
  }
  static void on_global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {on_global, on_global_remove};

  bool make_surface(int w, int h, const LayerPlacement& at) {
    surface = wl_compositor_create_surface(compositor);
    // An empty input region: clicks go to whatever lies under the panel.
    wl_region* nothing = wl_compositor_create_region(compositor);
    wl_surface_set_input_region(surface, nothing);
    wl_region_destroy(nothing);
    layer = zwlr_layer_shell_v1_get_layer_surface(shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
                                                  kNamespace);
    zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, this);
    zwlr_layer_surface_v1_set_size(layer, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    zwlr_layer_surface_v1_set_anchor(layer, at.anchor);
    const auto edge = [&](uint32_t bit) { return (at.anchor & bit) ? at.margin : 0; };
    zwlr_layer_surface_v1_set_margin(layer, edge(kLayerAnchorTop), edge(kLayerAnchorRight), edge(kLayerAnchorBottom),
                                     edge(kLayerAnchorLeft));
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, kKeyboardNone);
    // The first commit carries no buffer; the compositor answers with a
    // configure, which must come before any picture.
    wl_surface_commit(surface);
    width = w;
    height = h;
    placement = at;
    configured = closed = false;
    while (!configured && !closed)
      if (wl_display_roundtrip(display) < 0) return false;
    return configured && !closed;
  }

  void drop_surface() {
    if (layer) zwlr_layer_surface_v1_destroy(layer);
    if (surface) wl_surface_destroy(surface);
    layer = nullptr;
    surface = nullptr;
    configured = closed = false;
  }

  wl_buffer* make_buffer(const uint32_t* pixels, int w, int h) {
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    const std::size_t size = stride * static_cast<std::size_t>(h);
    const int fd = memfd_create("osd-panel", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    wl_buffer* buffer = nullptr;
    if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
      void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (map != MAP_FAILED) {
        std::memcpy(map, pixels, size);
        munmap(map, size);
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
        buffer = wl_shm_pool_create_buffer(pool, 0, w, h, static_cast<int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
        wl_shm_pool_destroy(pool);
        wl_buffer_add_listener(buffer, &kBufferListener, this);
        buffers.insert(buffer);
      }
    }
    close(fd);
    return buffer;
  }

  void disconnect() {
    drop_surface();
    for (wl_buffer* b : buffers) wl_buffer_destroy(b);
    buffers.clear();
    if (shell) zwlr_layer_shell_v1_destroy(shell);
    if (shm) wl_shm_destroy(shm);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    shell = nullptr;
    shm = nullptr;
    compositor = nullptr;
    registry = nullptr;
    if (display) wl_display_disconnect(display);
    display = nullptr;
  }
};

LayerPanel::LayerPanel(const char* display_name) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  s.display = wl_display_connect(display_name);
  if (!s.display) return;
  s.registry = wl_display_get_registry(s.display);
  wl_registry_add_listener(s.registry, &Impl::kRegistryListener, &s);
  if (wl_display_roundtrip(s.display) < 0 || !s.compositor || !s.shm || !s.shell) s.disconnect();
}

LayerPanel::~LayerPanel() { impl_->disconnect(); }

bool LayerPanel::available() const { return impl_->display && impl_->shell; }

int LayerPanel::fd() const { return impl_->display ? wl_display_get_fd(impl_->display) : -1; }

bool LayerPanel::dispatch() {
  Impl& s = *impl_;
  if (!s.display) return false;
  if (!turn_connection(s.display)) {
    s.disconnect();
    return false;
  }
  if (s.closed) s.drop_surface();
  return true;
}

bool LayerPanel::show(const std::uint32_t* pixels, int width, int height, const LayerPlacement& at, int scale) {
  Impl& s = *impl_;
  if (!available() || !pixels || width <= 0 || height <= 0 || scale < 1) return false;
  if ((scale > 1 && !takes_scale()) || width % scale != 0 || height % scale != 0) return false;
  const int surface_width = width / scale, surface_height = height / scale;
  if (s.surface &&
      (s.closed || surface_width != s.width || surface_height != s.height || !(at == s.placement)))
    s.drop_surface();
  if (!s.surface && !s.make_surface(surface_width, surface_height, at)) {
    if (s.display && wl_display_get_error(s.display) != 0) s.disconnect();
    else s.drop_surface();
    return false;
  }
  wl_buffer* buffer = s.make_buffer(pixels, width, height);
  if (!buffer) return false;
  if (s.compositor_version >= 3) wl_surface_set_buffer_scale(s.surface, scale);
  wl_surface_attach(s.surface, buffer, 0, 0);
  wl_surface_damage(s.surface, 0, 0, surface_width, surface_height);
  wl_surface_commit(s.surface);
  if (wl_display_flush(s.display) < 0 && wl_display_get_error(s.display) != 0) {
    s.disconnect();
    return false;
  }
  return true;
}

void LayerPanel::hide() {
  Impl& s = *impl_;
  s.drop_surface();
  if (s.display) wl_display_flush(s.display);
}

bool LayerPanel::takes_scale() const { return impl_->compositor && impl_->compositor_version >= 3; }

bool LayerPanel::shown() const { return impl_->surface && impl_->configured && !impl_->closed; }

}  // namespace platform
