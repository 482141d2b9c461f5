// One turn of a Wayland connection of our own that the UI loop watches with a
// socket notifier: what has arrived is read without blocking and dispatched,
// and what the handlers queued goes out.
#pragma once

struct wl_display;

namespace platform {

// False when the connection has failed; the caller then lets it go.
bool turn_connection(wl_display* display);

}  // namespace platform
