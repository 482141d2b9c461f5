/* A native Wayland window for the sway lane: maps one plain toplevel (app id
 * from argv[1], default "mt-lane-scroll") and writes every pointer event it
 * gets to stdout, one line each, so the lane can see where a scroll went:
 *   mapped
 *   enter | leave
 *   axis <axis> <value>          (0 vertical, 1 horizontal; wl_pointer units)
 *   discrete <axis> <notches>
 *   value120 <axis> <v120>
 *   source <source>
 *   stop <axis>
 *   frame
 * It runs until the compositor goes or it is ended. */
#define _GNU_SOURCE
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

enum { kWidth = 640, kHeight = 480 };

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_seat* seat;
static struct wl_pointer* pointer;
static struct wl_surface* surface;
static struct wl_buffer* buffer;
static int mapped;

static void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
  putchar('\n');
  fflush(stdout);
}

/* Pointer events. */
static void on_enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x, wl_fixed_t y) {
  (void)d, (void)p, (void)serial, (void)s, (void)x, (void)y;
  say("enter");
}
static void on_leave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
  (void)d, (void)p, (void)serial, (void)s;
  say("leave");
}
static void on_motion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y) {
  (void)d, (void)p, (void)t, (void)x, (void)y;
}
static void on_button(void* d, struct wl_pointer* p, uint32_t serial, uint32_t t, uint32_t button, uint32_t state) {
  (void)d, (void)p, (void)serial, (void)t;
  say("button %u %u", button, state);
}
static void on_axis(void* d, struct wl_pointer* p, uint32_t t, uint32_t axis, wl_fixed_t value) {
  (void)d, (void)p, (void)t;
  say("axis %u %f", axis, wl_fixed_to_double(value));
}
static void on_frame(void* d, struct wl_pointer* p) {
  (void)d, (void)p;
  say("frame");
}
static void on_axis_source(void* d, struct wl_pointer* p, uint32_t source) {
  (void)d, (void)p;
  say("source %u", source);
}
static void on_axis_stop(void* d, struct wl_pointer* p, uint32_t t, uint32_t axis) {
  (void)d, (void)p, (void)t;
  say("stop %u", axis);
}
static void on_axis_discrete(void* d, struct wl_pointer* p, uint32_t axis, int32_t discrete) {
  (void)d, (void)p;
  say("discrete %u %d", axis, discrete);
}
static void on_axis_value120(void* d, struct wl_pointer* p, uint32_t axis, int32_t value120) {
  (void)d, (void)p;
  say("value120 %u %d", axis, value120);
}
static const struct wl_pointer_listener pointer_listener = {
    .enter = on_enter,
    .leave = on_leave,
    .motion = on_motion,
    .button = on_button,
    .axis = on_axis,
    .frame = on_frame,
    .axis_source = on_axis_source,
    .axis_stop = on_axis_stop,
    .axis_discrete = on_axis_discrete,
    .axis_value120 = on_axis_value120,
};

/* The seat gains its pointer when a pointer device appears (a virtual one). */
static void on_capabilities(void* d, struct wl_seat* s, uint32_t caps) {
  (void)d;
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
    pointer = wl_seat_get_pointer(s);
    wl_pointer_add_listener(pointer, &pointer_listener, NULL);
  } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer) {
    wl_pointer_destroy(pointer);
    pointer = NULL;
  }
}
static void on_seat_name(void* d, struct wl_seat* s, const char* name) { (void)d, (void)s, (void)name; }
static const struct wl_seat_listener seat_listener = {.capabilities = on_capabilities, .name = on_seat_name};

static void on_ping(void* d, struct xdg_wm_base* b, uint32_t serial) {
  (void)d;
  xdg_wm_base_pong(b, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {.ping = on_ping};

static void on_global(void* d, struct wl_registry* r, uint32_t name, const char* interface, uint32_t version) {
  (void)d;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = wl_registry_bind(r, name, &wl_compositor_interface, 1);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    /* Version 8 tells value120, 5 discrete notches; take what is offered. */
    seat = wl_registry_bind(r, name, &wl_seat_interface, version < 8 ? version : 8);
    wl_seat_add_listener(seat, &seat_listener, NULL);
  }
}
static void on_global_remove(void* d, struct wl_registry* r, uint32_t name) { (void)d, (void)r, (void)name; }
static const struct wl_registry_listener registry_listener = {.global = on_global, .global_remove = on_global_remove};

/* One grey buffer the size of the window. */
static struct wl_buffer* make_buffer(void) {
  const int stride = kWidth * 4, size = stride * kHeight;
  int fd = memfd_create("mt-lane-scroll", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return NULL;
  uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return NULL;
  for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xFF808080u;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}

static void on_surface_configure(void* d, struct xdg_surface* s, uint32_t serial) {
  (void)d;
  xdg_surface_ack_configure(s, serial);
  if (!buffer) buffer = make_buffer();
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface);
  if (!mapped) {
    mapped = 1;
    say("mapped");
  }
}
static const struct xdg_surface_listener surface_listener = {.configure = on_surface_configure};

static void on_toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* states) {
  (void)d, (void)t, (void)w, (void)h, (void)states;
}
static void on_toplevel_close(void* d, struct xdg_toplevel* t) {
  (void)d, (void)t;
  exit(0);
}
static const struct xdg_toplevel_listener toplevel_listener = {.configure = on_toplevel_configure,
                                                               .close = on_toplevel_close};

int main(int argc, char** argv) {
  const char* app_id = argc > 1 ? argv[1] : "mt-lane-scroll";
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "scroll_client: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base || !seat) {
    fprintf(stderr, "scroll_client: the compositor lacks wl_compositor, wl_shm, xdg_wm_base or wl_seat\n");
    return 1;
  }
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xs = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xs, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xs);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_app_id(toplevel, app_id);
  xdg_toplevel_set_title(toplevel, app_id);
  wl_surface_commit(surface);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
