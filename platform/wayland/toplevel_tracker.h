// What a compositor's toplevel events say about its windows, kept apart from
// the Wayland connection so it can be tested on its own: each window's title,
// app id and states, taking effect together at the window's done, and which
// window was activated last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/foreground_window.h"

namespace platform {

class ToplevelTracker {
 public:
  // A window's handle, as the connection knows it.
  using Id = std::uintptr_t;
  // The state value that marks the window with the keyboard focus.
  static constexpr std::uint32_t kActivated = 2;

  void created(Id id);
  void title(Id id, std::string_view title);
  void app_id(Id id, std::string_view app_id);
  void states(Id id, const std::uint32_t* values, std::size_t count);
  void done(Id id);
  void closed(Id id);
  // The compositor stopped telling (or the connection was lost).
  void clear();

  // The activated window; when several say so (more than one seat), the one
  // activated last. The protocol tells no pid: only one set_pid gave.
  std::optional<ForegroundWindow> activated() const;

  // Which window is activated, and since when: `serial` changes with every
  // activation (the same window activated again included), so the caller
  // can ask about each activation once.
  struct Activation {
    Id id = 0;
    std::uint64_t serial = 0;
  };
  std::optional<Activation> activation() const;
  // The pid of a window, learnt elsewhere; it stays with the window until it
  // closes. Unknown handles are ignored.
  void set_pid(Id id, int pid);
  std::size_t windows() const { return windows_.size(); }

 private:
  struct Window {
    ForegroundWindow shown, pending;
    std::optional<int> pid;
    bool active = false, pending_active = false;
    std::uint64_t activated_at = 0;
  };
  std::unordered_map<Id, Window> windows_;
  std::uint64_t clock_ = 0;
};

}  // namespace platform
