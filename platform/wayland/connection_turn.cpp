#include "platform/wayland/connection_turn.h"

#include <poll.h>
#include <wayland-client.h>

namespace platform {

bool turn_connection(wl_display* display) {
  while (wl_display_prepare_read(display) != 0)
    if (wl_display_dispatch_pending(display) < 0) break;
  wl_display_flush(display);
  pollfd p{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&p, 1, 0) > 0)
    wl_display_read_events(display);
  else
    wl_display_cancel_read(display);
  wl_display_dispatch_pending(display);
  // What the events asked for (a closed window's handle destroyed, a new
  // buffer) goes out now, not at the next event.
  wl_display_flush(display);
  return wl_display_get_error(display) == 0;
}

}  // namespace platform
