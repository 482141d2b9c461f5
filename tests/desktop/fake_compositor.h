// A Wayland compositor of the tests' own: no outputs, no surfaces, only the
// foreign toplevel manager, whose windows the test opens, activates and
// closes. It runs on its own thread with a socket in a private runtime
// folder; each call returns once the clients have been sent what it changed.
#pragma once

#include <memory>
#include <string>

class FakeCompositor {
 public:
  // offer_manager false: a compositor without the protocol.
  explicit FakeCompositor(bool offer_manager = true);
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
