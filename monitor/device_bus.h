// Monitor on the session bus: the names of the service, what its properties
// show and the calls it takes, without the bus itself (no Qt). The bus side
// is monitor/bus_service.h; Monitor's window answers the calls through
// DeviceBusHost. The interfaces are described in
// packaging/com.draveo.MorvathT60R.xml and docs/dbus-api.md.
//
// Profiles are numbered 1..5 on the bus, as users count them; the record's
// indexes are 0..4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/profile_values.h"
#include "common/settings_record.h"
#include "monitor/desktop_support.h"
#include "monitor/program_watch.h"

namespace mt {

inline constexpr char kBusServiceName[] = "com.draveo.MorvathT60R";
inline constexpr char kBusObjectPath[] = "/com/draveo/MorvathT60R";
inline constexpr char kDeviceInterface[] = "com.draveo.MorvathT60R.Device";
inline constexpr char kFocusInterface[] = "com.draveo.MorvathT60R.Focus";

enum class BusError {
  none,
  invalid_argument,  // a bad profile number, key, type or value
  file_error,        // a path that cannot be read or written, a file that is no whole profile
  save_failed,       // the change was made but the settings files could not be saved
};
// "com.draveo.MorvathT60R.Error.InvalidArgument" ...; "" for none.
std::string bus_error_name(BusError error);

struct BusResult {
  BusError error = BusError::none;
  std::string message;  // one line
  explicit operator bool() const { return error == BusError::none; }
  static BusResult fail(BusError e, std::string m) { return {e, std::move(m)}; }
};

// A profile number from the bus as an index: 1..5 -> 0..4; anything else is
// "profile 7 out of 1..5".
BusResult profile_index(uint32_t number, int& index);

// The report rate in Hz of a PollingRate code (0..3 -> 125, 250, 500, 1000);
// 0 for any other code.
uint32_t report_rate_hz(int code);
// The code of a rate in Hz, or -1.
int report_rate_code(long long hz);

// What the Device interface's properties show.
struct DeviceProperties {
  bool connected = false;
  uint32_t current_profile = 0;  // 1..5, 0 when none
  std::vector<std::u16string> profile_names;   // five
  std::vector<std::u16string> bound_programs;  // five
  uint32_t cpi_level = 0;        // 1..5 of the current profile, 0 when none
  uint32_t report_rate = 0;      // Hz of the current profile, 0 when none
  uint32_t firmware_version = 0;  // config.ini's FWVersion (100 = "1.00")
  DesktopSupport desktop_support;  // which backend serves each desktop capability
  // "When no bound program is in front, return to profile N": N (1..5), 0 when off.
  uint32_t return_profile = 0;
  bool operator==(const DeviceProperties&) const = default;
};

// A blank profile name shows as "Profile N" from `profile_text` (1301 of
// the language in use; shown_profile_name).
DeviceProperties device_properties(const SettingsRecord& record, bool connected, int firmware_version,
                                   std::u16string_view profile_text = {});

// The window in front as a desktop script reports it.
struct FocusReport {
  std::u16string app_id;
  uint32_t pid = 0;
  std::u16string title;
};

// What the bus service asks of Monitor. Every call runs on the UI thread.
class DeviceBusHost {
 public:
  virtual ~DeviceBusHost() = default;
  virtual DeviceProperties properties() = 0;
  virtual void copy_profile(int index, ProfileRecord& out) = 0;
  // As the profile panel's Select: current, saved, written whole to the mouse.
  virtual BusResult select_profile(int index) = 0;
  // All or nothing; saved; the current profile written to the mouse.
  virtual BusResult set_profile_values(int index, const std::vector<NamedValue>& values) = 0;
  virtual BusResult import_profile(int index, const std::string& path) = 0;
  virtual BusResult export_profile(int index, const std::string& path) = 0;
  virtual void window_activated(const FocusReport& report) = 0;
  // The programs recently in front, most recent first.
  virtual std::vector<RecentProgram> recent_programs() { return {}; }
};

}  // namespace mt
