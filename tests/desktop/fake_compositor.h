// A Wayland compositor of the tests' own: no outputs, only the foreign
// toplevel manager, whose windows the test opens, activates and closes, and
// the layer shell (with surfaces, regions and shared memory), whose requests
// it writes down. It runs on its own thread with a socket in a private runtime
// folder; each call returns once the clients have been sent what it changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FakeCompositor {
 public:
  // offer_manager false: a compositor without the protocol.
  explicit FakeCompositor(bool offer_manager = true, bool offer_layer_shell = true);
  ~FakeCompositor();

  bool ok() const;
  // The socket's path, for WAYLAND_DISPLAY or the client's constructor.
  std::string socket() const;

  // Window numbers count from 0 in the order opened.
  int open_window(const std::string& app_id, const std::string& title);
  void set_title(int window, const std::string& title);
  // Activates the window and deactivates every other.
  void activate(int window);
  // Sends a state event of raw bytes (a damaged array) and done.
  void send_raw_state(int window, const std::string& bytes);
  void close_window(int window);
  // The manager tells every client it is finished.
  void finish();
  // Disconnects every client.
  void drop_clients();
  // The handles clients have destroyed so far.
  int destroyed_handles() const;

  // The layer surfaces' requests so far, one line each, e.g.
  // "get_layer_surface 3 osd", "set_anchor 6", "input_region empty",
  // "commit", "commit 320x96 c0ffee80" (a buffer: size, ARGB of its middle).
  std::vector<std::string> layer_log() const;
  // Takes every layer surface away (closed).
  void close_layers();

  // A seat and (with `manager`) the keyboard-shortcuts inhibit manager, for
  // the clients that connect from now on.
  void offer_shortcuts_inhibit(bool manager = true);
  // Every inhibitor is told it is active (true) or inactive (false).
  void answer_inhibitors(bool active);
  // The inhibitors' requests so far: "inhibit_shortcuts", "inhibitor destroy",
  // "manager destroy", "already_inhibited" (a second one for the same
  // surface and seat, which ends the client's connection).
  std::vector<std::string> inhibit_log() const;

  struct Impl;  // the compositor's thread and state

 private:
  std::unique_ptr<Impl> impl_;
};
