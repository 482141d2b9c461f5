#include "fake_compositor.h"

#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "foreign-toplevel-v1-server.h"
#include "layer-shell-v1-server.h"
#ifdef MT_HAVE_SHORTCUTS_INHIBIT
#include "keyboard-shortcuts-inhibit-v1-server.h"
#endif

struct FakeCompositor::Impl {
  std::string runtime_dir;
  std::string socket_name;
  wl_display* display = nullptr;
  wl_event_loop* loop = nullptr;
  wl_event_source* command_source = nullptr;
  int command_fd = -1;
  bool running = true;
  std::thread thread;

  std::mutex mutex;
  std::vector<std::function<void()>> commands;

  struct Window {
    std::string app_id, title;
    bool active = false, open = true;
    std::vector<wl_resource*> handles;
  };
  std::vector<Window> windows;
  std::vector<wl_resource*> managers;
  int destroyed = 0;

  // The layer shell's side: what clients asked, and the open layer surfaces.
  std::vector<std::string> log;
  std::vector<wl_resource*> layers;
  struct Surface {
    wl_resource* layer = nullptr;  // its layer surface, once it has one
    wl_resource* pending_buffer = nullptr;
    bool configured = false;
    uint32_t serial = 0;
    uint32_t width = 0, height = 0;
  };
  struct Region {
    int rectangles = 0;
  };
  uint32_t next_serial = 100;

  // The shortcuts inhibitors: (inhibitor, surface) pairs alive.
  std::vector<std::string> inhibit_log;
  std::vector<std::pair<wl_resource*, wl_resource*>> inhibitors;

  void note(const std::string& line) { log.push_back(line); }
  static Impl* self_of(wl_resource* r) { return static_cast<Impl*>(wl_resource_get_user_data(r)); }

  // Runs f on the compositor's thread and waits until the clients have it.
  void run(std::function<void()> f) {
    std::promise<void> done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      commands.push_back([&] {
        f();
        wl_display_flush_clients(display);
        done.set_value();
      });
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(command_fd, &one, sizeof one);
    done.get_future().wait();
  }

  static int on_command(int fd, uint32_t, void* data) {
    auto* self = static_cast<Impl*>(data);
    uint64_t count;
    [[maybe_unused]] ssize_t n = read(fd, &count, sizeof count);
    std::vector<std::function<void()>> todo;
    {
      std::lock_guard<std::mutex> lock(self->mutex);
      todo.swap(self->commands);
    }
    for (auto& f : todo) f();
    return 0;
  }

  // Handle requests: only destroy does anything.
  static void ignore(wl_client*, wl_resource*) {}
  static void ignore_activate(wl_client*, wl_resource*, wl_resource*) {}
  static void ignore_rectangle(wl_client*, wl_resource*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
  static void destroy_handle(wl_client*, wl_resource* r) { wl_resource_destroy(r); }
  static constexpr struct zwlr_foreign_toplevel_handle_v1_interface kHandleRequests = {
      ignore, ignore, ignore, ignore, ignore_activate, ignore, ignore_rectangle, destroy_handle,
  };
  static void handle_gone(wl_resource* r) {
    auto* self = static_cast<Impl*>(wl_resource_get_user_data(r));
    ++self->destroyed;
    for (Window& w : self->windows) std::erase(w.handles, r);
  }

  void send_state(wl_resource* h, bool active) {
    wl_array state;
    wl_array_init(&state);
    if (active) *static_cast<uint32_t*>(wl_array_add(&state, sizeof(uint32_t))) = ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    zwlr_foreign_toplevel_handle_v1_send_state(h, &state);
    wl_array_release(&state);
  }

  void announce(wl_resource* manager, Window& w) {
    wl_resource* h = wl_resource_create(wl_resource_get_client(manager), &zwlr_foreign_toplevel_handle_v1_interface,
                                        wl_resource_get_version(manager), 0);
    wl_resource_set_implementation(h, &kHandleRequests, this, handle_gone);
    w.handles.push_back(h);
    zwlr_foreign_toplevel_manager_v1_send_toplevel(manager, h);
    zwlr_foreign_toplevel_handle_v1_send_title(h, w.title.c_str());
    zwlr_foreign_toplevel_handle_v1_send_app_id(h, w.app_id.c_str());
    send_state(h, w.active);
    zwlr_foreign_toplevel_handle_v1_send_done(h);
  }

  static void stop(wl_client*, wl_resource* r) {
    zwlr_foreign_toplevel_manager_v1_send_finished(r);
    wl_resource_destroy(r);
  }
  static constexpr struct zwlr_foreign_toplevel_manager_v1_interface kManagerRequests = {stop};
  static void manager_gone(wl_resource* r) {
    auto* self = static_cast<Impl*>(wl_resource_get_user_data(r));
    std::erase(self->managers, r);
  }
  static void bind_manager(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* self = static_cast<Impl*>(data);
    wl_resource* r = wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kManagerRequests, self, manager_gone);
    self->managers.push_back(r);
    for (Window& w : self->windows)
      if (w.open) self->announce(r, w);
  }
};

namespace {

using Impl = FakeCompositor::Impl;

// A wl_resource's own data next to the compositor: the surface or region.
template <typename T>
struct Owned {
  Impl* compositor;
  T data;
};
template <typename T>
Owned<T>* owned(wl_resource* r) {
  return static_cast<Owned<T>*>(wl_resource_get_user_data(r));
}
template <typename T>
void free_owned(wl_resource* r) {
  delete owned<T>(r);
}

void destroy_resource(wl_client*, wl_resource* r) { wl_resource_destroy(r); }

// A surface that goes before its layer surface (a client that disconnects)
// leaves that one without an owner.
void free_surface(wl_resource* r) {
  Owned<Impl::Surface>* s = owned<Impl::Surface>(r);
  if (wl_resource* l = s->data.layer) {
    wl_resource_set_user_data(l, nullptr);
    std::erase(s->compositor->layers, l);
  }
  delete s;
}

void region_add(wl_client*, wl_resource* r, int32_t, int32_t, int32_t, int32_t) { ++owned<Impl::Region>(r)->data.rectangles; }
void region_subtract(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
const struct wl_region_interface kRegionRequests = {destroy_resource, region_add, region_subtract};

void surface_attach(wl_client*, wl_resource* r, wl_resource* buffer, int32_t, int32_t) {
  owned<Impl::Surface>(r)->data.pending_buffer = buffer;
}
void surface_damage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void surface_frame(wl_client* client, wl_resource*, uint32_t id) {
  wl_resource* cb = wl_resource_create(client, &wl_callback_interface, 1, id);
  wl_resource_set_implementation(cb, nullptr, nullptr, nullptr);
}
void surface_opaque(wl_client*, wl_resource*, wl_resource*) {}
void surface_input(wl_client*, wl_resource* r, wl_resource* region) {
  Impl* self = owned<Impl::Surface>(r)->compositor;
  if (!region)
    self->note("input_region all");
  else
    self->note(owned<Impl::Region>(region)->data.rectangles ? "input_region some" : "input_region empty");
}
void surface_commit(wl_client*, wl_resource* r) {
  Owned<Impl::Surface>* s = owned<Impl::Surface>(r);
  Impl* self = s->compositor;
  std::string line = "commit";
  if (wl_resource* b = s->data.pending_buffer) {
    if (wl_shm_buffer* shm = wl_shm_buffer_get(b)) {
      const int w = wl_shm_buffer_get_width(shm), h = wl_shm_buffer_get_height(shm);
      wl_shm_buffer_begin_access(shm);
      const auto* row = static_cast<const uint8_t*>(wl_shm_buffer_get_data(shm)) +
                        static_cast<std::size_t>(h / 2) * static_cast<std::size_t>(wl_shm_buffer_get_stride(shm));
      const uint32_t middle = reinterpret_cast<const uint32_t*>(row)[w / 2];
      wl_shm_buffer_end_access(shm);
      char text[64];
      std::snprintf(text, sizeof text, "commit %dx%d %08x", w, h, middle);
      line = text;
    }
    wl_buffer_send_release(b);
    s->data.pending_buffer = nullptr;
  }
  self->note(line);
  if (s->data.layer && !s->data.configured) {
    s->data.configured = true;
    s->data.serial = self->next_serial++;
    zwlr_layer_surface_v1_send_configure(s->data.layer, s->data.serial, s->data.width, s->data.height);
  }
}
// Version 1 only: the later requests never come.
const struct wl_surface_interface kSurfaceRequests = {destroy_resource, surface_attach, surface_damage, surface_frame,
                                                      surface_opaque,   surface_input,  surface_commit, nullptr,
                                                      nullptr,          nullptr,        nullptr};

void create_surface(wl_client* client, wl_resource* r, uint32_t id) {
  wl_resource* s = wl_resource_create(client, &wl_surface_interface, 1, id);
  wl_resource_set_implementation(s, &kSurfaceRequests, new Owned<Impl::Surface>{Impl::self_of(r), {}}, free_surface);
}
void create_region(wl_client* client, wl_resource* r, uint32_t id) {
  wl_resource* g = wl_resource_create(client, &wl_region_interface, 1, id);
  wl_resource_set_implementation(g, &kRegionRequests, new Owned<Impl::Region>{Impl::self_of(r), {}},
                                 free_owned<Impl::Region>);
}
const struct wl_compositor_interface kCompositorRequests = {create_surface, create_region};
void bind_compositor(wl_client* client, void* data, uint32_t, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_compositor_interface, 1, id);
  wl_resource_set_implementation(r, &kCompositorRequests, data, nullptr);
}

// The layer surface's user data is its wl_surface resource.
Owned<Impl::Surface>* layer_owner(wl_resource* layer) {
  auto* surface = static_cast<wl_resource*>(wl_resource_get_user_data(layer));
  return surface ? owned<Impl::Surface>(surface) : nullptr;
}
void note_of(wl_resource* layer, const std::string& line) {
  if (Owned<Impl::Surface>* s = layer_owner(layer)) s->compositor->note(line);
}
void layer_size(wl_client*, wl_resource* l, uint32_t w, uint32_t h) {
  if (!layer_owner(l)) return;
  layer_owner(l)->data.width = w;
  layer_owner(l)->data.height = h;
  note_of(l, "set_size " + std::to_string(w) + " " + std::to_string(h));
}
void layer_anchor(wl_client*, wl_resource* l, uint32_t anchor) { note_of(l, "set_anchor " + std::to_string(anchor)); }
void layer_zone(wl_client*, wl_resource* l, int32_t zone) { note_of(l, "set_exclusive_zone " + std::to_string(zone)); }
void layer_margin(wl_client*, wl_resource* l, int32_t t, int32_t r, int32_t b, int32_t left) {
  note_of(l, "set_margin " + std::to_string(t) + " " + std::to_string(r) + " " + std::to_string(b) + " " +
                 std::to_string(left));
}
void layer_keyboard(wl_client*, wl_resource* l, uint32_t k) {
  note_of(l, "set_keyboard_interactivity " + std::to_string(k));
}
void layer_popup(wl_client*, wl_resource*, uint32_t) {}
void layer_ack(wl_client*, wl_resource* l, uint32_t serial) {
  if (!layer_owner(l)) return;
  note_of(l, serial == layer_owner(l)->data.serial ? "ack_configure" : "ack_configure wrong serial");
}
void layer_destroy(wl_client*, wl_resource* l) {
  note_of(l, "destroy");
  wl_resource_destroy(l);
}
const struct zwlr_layer_surface_v1_interface kLayerRequests = {layer_size,     layer_anchor, layer_zone,
                                                               layer_margin,   layer_keyboard, layer_popup,
                                                               layer_ack,      layer_destroy};
void layer_gone(wl_resource* l) {
  Owned<Impl::Surface>* s = layer_owner(l);
  if (!s) return;
  std::erase(s->compositor->layers, l);
  s->data.layer = nullptr;
}

void get_layer_surface(wl_client* client, wl_resource* shell, uint32_t id, wl_resource* surface, wl_resource*,
                       uint32_t layer, const char* name_space) {
  Impl* self = Impl::self_of(shell);
  wl_resource* l = wl_resource_create(client, &zwlr_layer_surface_v1_interface, 1, id);
  wl_resource_set_implementation(l, &kLayerRequests, surface, layer_gone);
  owned<Impl::Surface>(surface)->data.layer = l;
  owned<Impl::Surface>(surface)->data.configured = false;
  self->layers.push_back(l);
  self->note("get_layer_surface " + std::to_string(layer) + " " + (name_space ? name_space : ""));
}
const struct zwlr_layer_shell_v1_interface kShellRequests = {get_layer_surface};
void bind_shell(wl_client* client, void* data, uint32_t, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &zwlr_layer_shell_v1_interface, 1, id);
  wl_resource_set_implementation(r, &kShellRequests, data, nullptr);
}

// The seat: only there to be named in requests.
void seat_pointer(wl_client*, wl_resource*, uint32_t) {}
const struct wl_seat_interface kSeatRequests = {seat_pointer, seat_pointer, seat_pointer, nullptr};
void bind_seat(wl_client* client, void* data, uint32_t, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_seat_interface, 1, id);
  wl_resource_set_implementation(r, &kSeatRequests, data, nullptr);
  wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_KEYBOARD);
}

#ifdef MT_HAVE_SHORTCUTS_INHIBIT
void inhibitor_destroy(wl_client*, wl_resource* r) {
  Impl::self_of(r)->inhibit_log.push_back("inhibitor destroy");
  wl_resource_destroy(r);
}
const struct zwp_keyboard_shortcuts_inhibitor_v1_interface kInhibitorRequests = {inhibitor_destroy};
void inhibitor_gone(wl_resource* r) {
  Impl* self = Impl::self_of(r);
  std::erase_if(self->inhibitors, [r](const auto& pair) { return pair.first == r; });
}
void inhibit_shortcuts(wl_client* client, wl_resource* manager, uint32_t id, wl_resource* surface, wl_resource*) {
  Impl* self = Impl::self_of(manager);
  for (const auto& [inhibitor, on] : self->inhibitors)
    if (on == surface) {
      self->inhibit_log.push_back("already_inhibited");
      wl_resource_post_error(manager, ZWP_KEYBOARD_SHORTCUTS_INHIBIT_MANAGER_V1_ERROR_ALREADY_INHIBITED,
                             "the surface already has an inhibitor");
      return;
    }
  wl_resource* r = wl_resource_create(client, &zwp_keyboard_shortcuts_inhibitor_v1_interface, 1, id);
  wl_resource_set_implementation(r, &kInhibitorRequests, self, inhibitor_gone);
  self->inhibitors.emplace_back(r, surface);
  self->inhibit_log.push_back("inhibit_shortcuts");
}
void inhibit_manager_destroy(wl_client*, wl_resource* r) {
  Impl::self_of(r)->inhibit_log.push_back("manager destroy");
  wl_resource_destroy(r);
}
const struct zwp_keyboard_shortcuts_inhibit_manager_v1_interface kInhibitManagerRequests = {inhibit_manager_destroy,
                                                                                           inhibit_shortcuts};
void bind_inhibit_manager(wl_client* client, void* data, uint32_t, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1, id);
  wl_resource_set_implementation(r, &kInhibitManagerRequests, data, nullptr);
}
#endif

}  // namespace

FakeCompositor::FakeCompositor(bool offer_manager, bool offer_layer_shell) : impl_(std::make_unique<Impl>()) {
  Impl& s = *impl_;
  char tmpl[] = "/tmp/fake_compositor_XXXXXX";
  if (!mkdtemp(tmpl)) return;
  s.runtime_dir = tmpl;
  // libwayland-server makes its socket in XDG_RUNTIME_DIR.
  std::string saved = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
  setenv("XDG_RUNTIME_DIR", s.runtime_dir.c_str(), 1);
  s.display = wl_display_create();
  const char* name = s.display ? wl_display_add_socket_auto(s.display) : nullptr;
  if (saved.empty())
    unsetenv("XDG_RUNTIME_DIR");
  else
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  if (!name) return;
  s.socket_name = name;
  if (offer_manager) wl_global_create(s.display, &zwlr_foreign_toplevel_manager_v1_interface, 1, &s, Impl::bind_manager);
  wl_global_create(s.display, &wl_compositor_interface, 1, &s, bind_compositor);
  wl_display_init_shm(s.display);
  if (offer_layer_shell) wl_global_create(s.display, &zwlr_layer_shell_v1_interface, 1, &s, bind_shell);
  s.loop = wl_display_get_event_loop(s.display);
  s.command_fd = eventfd(0, EFD_CLOEXEC);
  s.command_source = wl_event_loop_add_fd(s.loop, s.command_fd, WL_EVENT_READABLE, Impl::on_command, &s);
  s.thread = std::thread([&s] {
    while (s.running) {
      wl_event_loop_dispatch(s.loop, -1);
      wl_display_flush_clients(s.display);
    }
  });
}

FakeCompositor::~FakeCompositor() {
  Impl& s = *impl_;
  if (s.thread.joinable()) {
    s.run([&s] { s.running = false; });
    s.thread.join();
  }
  if (s.command_source) wl_event_source_remove(s.command_source);
  if (s.display) {
    wl_display_destroy_clients(s.display);
    wl_display_destroy(s.display);
  }
  if (s.command_fd >= 0) close(s.command_fd);
  if (!s.runtime_dir.empty()) std::filesystem::remove_all(s.runtime_dir);
}

bool FakeCompositor::ok() const { return impl_->thread.joinable(); }

std::string FakeCompositor::socket() const { return impl_->runtime_dir + "/" + impl_->socket_name; }

int FakeCompositor::open_window(const std::string& app_id, const std::string& title) {
  int n = -1;
  impl_->run([&] {
    Impl& s = *impl_;
    s.windows.push_back(Impl::Window{app_id, title, false, true, {}});
    n = static_cast<int>(s.windows.size()) - 1;
    for (wl_resource* m : s.managers) s.announce(m, s.windows.back());
  });
  return n;
}

void FakeCompositor::set_title(int window, const std::string& title) {
  impl_->run([&] {
    Impl::Window& w = impl_->windows.at(static_cast<std::size_t>(window));
    w.title = title;
    for (wl_resource* h : w.handles) {
      zwlr_foreign_toplevel_handle_v1_send_title(h, title.c_str());
      zwlr_foreign_toplevel_handle_v1_send_done(h);
    }
  });
}

void FakeCompositor::activate(int window) {
  impl_->run([&] {
    Impl& s = *impl_;
    for (std::size_t i = 0; i < s.windows.size(); ++i) {
      Impl::Window& w = s.windows[i];
      bool active = static_cast<int>(i) == window;
      if (!w.open || w.active == active) continue;
      w.active = active;
      for (wl_resource* h : w.handles) {
        s.send_state(h, active);
        zwlr_foreign_toplevel_handle_v1_send_done(h);
      }
    }
  });
}

void FakeCompositor::send_raw_state(int window, const std::string& bytes) {
  impl_->run([&] {
    for (wl_resource* h : impl_->windows.at(static_cast<std::size_t>(window)).handles) {
      wl_array state;
      wl_array_init(&state);
      std::memcpy(wl_array_add(&state, bytes.size()), bytes.data(), bytes.size());
      zwlr_foreign_toplevel_handle_v1_send_state(h, &state);
      wl_array_release(&state);
      zwlr_foreign_toplevel_handle_v1_send_done(h);
    }
  });
}

void FakeCompositor::close_window(int window) {
  impl_->run([&] {
    Impl::Window& w = impl_->windows.at(static_cast<std::size_t>(window));
    w.open = false;
    for (wl_resource* h : w.handles) zwlr_foreign_toplevel_handle_v1_send_closed(h);
  });
}

void FakeCompositor::finish() {
  impl_->run([&] {
    for (wl_resource* m : std::vector<wl_resource*>(impl_->managers)) {
      zwlr_foreign_toplevel_manager_v1_send_finished(m);
      wl_resource_destroy(m);
    }
  });
}

void FakeCompositor::drop_clients() {
  impl_->run([&] { wl_display_destroy_clients(impl_->display); });
}

int FakeCompositor::destroyed_handles() const {
  int n = 0;
  impl_->run([&] { n = impl_->destroyed; });
  return n;
}

std::vector<std::string> FakeCompositor::layer_log() const {
  std::vector<std::string> log;
  impl_->run([&] { log = impl_->log; });
  return log;
}

void FakeCompositor::close_layers() {
  impl_->run([&] {
    for (wl_resource* l : impl_->layers) zwlr_layer_surface_v1_send_closed(l);
  });
}

void FakeCompositor::offer_shortcuts_inhibit(bool manager) {
  impl_->run([&] {
    wl_global_create(impl_->display, &wl_seat_interface, 1, impl_.get(), bind_seat);
#ifdef MT_HAVE_SHORTCUTS_INHIBIT
    if (manager)
      wl_global_create(impl_->display, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface, 1, impl_.get(),
                     bind_inhibit_manager);
#endif
  });
}

void FakeCompositor::answer_inhibitors(bool active) {
  impl_->run([&] {
#ifdef MT_HAVE_SHORTCUTS_INHIBIT
    for (const auto& pair : impl_->inhibitors) {
      if (active)
        zwp_keyboard_shortcuts_inhibitor_v1_send_active(pair.first);
      else
        zwp_keyboard_shortcuts_inhibitor_v1_send_inactive(pair.first);
    }
#else
    (void)active;
#endif
  });
}

std::vector<std::string> FakeCompositor::inhibit_log() const {
  std::vector<std::string> log;
  impl_->run([&] { log = impl_->inhibit_log; });
  return log;
}
