#include "platform/wayland/toplevel_tracker.h"

namespace platform {

void ToplevelTracker::created(Id id) { windows_[id] = Window{}; }

void ToplevelTracker::title(Id id, std::string_view title) { windows_[id].pending.title = std::string(title); }

void ToplevelTracker::app_id(Id id, std::string_view app_id) { windows_[id].pending.app_id = std::string(app_id); }

void ToplevelTracker::states(Id id, const std::uint32_t* values, std::size_t count) {
  bool active = false;
  for (std::size_t i = 0; i < count; ++i) active = active || values[i] == kActivated;
  windows_[id].pending_active = active;
}

void ToplevelTracker::done(Id id) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Window& w = it->second;
  w.shown = w.pending;
  if (w.pending_active && !w.active) w.activated_at = ++clock_;
  w.active = w.pending_active;
}

void ToplevelTracker::closed(Id id) { windows_.erase(id); }

void ToplevelTracker::clear() { windows_.clear(); }

std::optional<ToplevelTracker::Activation> ToplevelTracker::activation() const {
  std::optional<Activation> last;
  for (const auto& [id, w] : windows_)
    if (w.active && (!last || w.activated_at > last->serial)) last = Activation{id, w.activated_at};
  return last;
}

std::optional<ForegroundWindow> ToplevelTracker::activated() const {
  std::optional<Activation> a = activation();
  if (!a) return std::nullopt;
  const Window& w = windows_.at(a->id);
  ForegroundWindow out = w.shown;
  out.pid = w.pid;
  return out;
}

void ToplevelTracker::set_pid(Id id, int pid) {
  auto it = windows_.find(id);
  if (it != windows_.end()) it->second.pid = pid;
}

}  // namespace platform
