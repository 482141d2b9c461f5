// The pointer settings on KDE Plasma's Wayland session: KWin's input device
// of the mouse itself (org.kde.KWin.InputDevice on the session bus), its
// pointer acceleration (-1..1) and its flat or adaptive profile. The other
// devices, and the double-click time and wheel lines (Plasma's own settings
// dialog keeps those), are left alone.
//
// The mouse's devices are looked up again at each change: the mouse may have
// been plugged in since.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pointer_system.h"

namespace platform {

struct KWinInputDevice {
  std::string sys_name;  // "event7"
  std::string name;      // the kernel's device name
  bool pointer = false;
  unsigned vendor = 0;
  unsigned product = 0;
};

// KWin's input devices as far as the pointer settings need them.
class KWinInputDevices {
 public:
  virtual ~KWinInputDevices() = default;
  virtual std::vector<KWinInputDevice> devices() = 0;
  virtual void set_double(const std::string& sys_name, const char* property, double value) = 0;
  virtual void set_bool(const std::string& sys_name, const char* property, bool value) = 0;
};

// The sys names of the mouse's pointer devices: those with its USB ids, or,
// for a device that reports no ids, with `name_part` in its name.
std::vector<std::string> kwin_mouse_devices(const std::vector<KWinInputDevice>& devices, unsigned vendor,
                                            unsigned product, const std::string& name_part);

class KWinPointerSystem final : public PointerSystem {
 public:
  KWinPointerSystem(std::unique_ptr<KWinInputDevices> devices, unsigned vendor, unsigned product,
                    std::string name_part);

  void set_double_click_time(int) override {}
  void set_mouse(const int (&params)[3]) override;
  void set_pointer_speed(int speed) override;
  void set_wheel_scroll_lines(int) override {}

 private:
  std::vector<std::string> mouse();

  std::unique_ptr<KWinInputDevices> devices_;
  unsigned vendor_;
  unsigned product_;
  std::string name_part_;
};

// KWin's devices on the session bus; calls wait at most timeout_ms.
std::unique_ptr<KWinInputDevices> session_bus_kwin_input_devices(int timeout_ms = 2000);

}  // namespace platform
