// The pointer settings on sway: its input configuration for the mouse's own
// devices, through swaymsg (sway's IPC client). sway has a speed (-1..1) and
// an acceleration profile per input device; it has no double-click time and
// no wheel-lines setting, so those are not applied.
//
// The mouse's devices are found in `swaymsg -t get_inputs -r` by their USB
// ids (sway's identifier is "<vendor>:<product>:<name>", in decimal), and
// looked up again at each change: the mouse may have been plugged in since.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/pointer_system.h"

namespace platform {

// The identifiers of the pointer devices with these USB ids in swaymsg's
// get_inputs JSON; none for text that is no such list.
std::vector<std::string> sway_pointer_identifiers(const std::string& get_inputs_json, int vendor, int product);

class SwayPointerSystem final : public PointerSystem {
 public:
  // Runs swaymsg with these arguments; returns its output, ok when it exited with 0.
  using Swaymsg = std::function<std::string(const std::vector<std::string>& args, bool& ok)>;

  SwayPointerSystem(Swaymsg swaymsg, int vendor, int product);

  void set_double_click_time(int) override {}
  void set_mouse(const int (&params)[3]) override;
  void set_pointer_speed(int speed) override;
  void set_wheel_scroll_lines(int) override {}

 private:
  void set_on_each(const std::string& setting, const std::string& value);

  Swaymsg swaymsg_;
  int vendor_;
  int product_;
};

// swaymsg from PATH; calls that do not run fail (ok false).
SwayPointerSystem::Swaymsg installed_swaymsg(int timeout_ms = 2000);

}  // namespace platform
