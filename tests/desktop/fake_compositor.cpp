#include "fake_compositor.h"

#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "foreign-toplevel-v1-server.h"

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

FakeCompositor::FakeCompositor(bool offer_manager) : impl_(std::make_unique<Impl>()) {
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
