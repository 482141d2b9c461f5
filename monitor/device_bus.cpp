#include "monitor/device_bus.h"

#include "common/profile_names.h"

#include "platform/text.h"

namespace mt {

std::string bus_error_name(BusError error) {
  const std::string base = std::string(kBusServiceName) + ".Error.";
  switch (error) {
    case BusError::none: return {};
    case BusError::invalid_argument: return base + "InvalidArgument";
    case BusError::file_error: return base + "FileError";
    case BusError::save_failed: return base + "SaveFailed";
  }
  return base + "Failed";
}

BusResult profile_index(uint32_t number, int& index) {
  if (number < 1 || number > static_cast<uint32_t>(kProfileCount))
    return BusResult::fail(BusError::invalid_argument,
                           "profile " + std::to_string(number) + " out of 1.." + std::to_string(kProfileCount));
  index = static_cast<int>(number) - 1;
  return {};
}

namespace {
constexpr uint32_t kRatesHz[] = {125, 250, 500, 1000};
}

uint32_t report_rate_hz(int code) { return code >= 0 && code < 4 ? kRatesHz[code] : 0; }

int report_rate_code(long long hz) {
  for (int i = 0; i < 4; ++i)
    if (kRatesHz[i] == hz) return i;
  return -1;
}

DeviceProperties device_properties(const SettingsRecord& record, bool connected, int firmware_version,
                                   std::u16string_view profile_text) {
  DeviceProperties p;
  p.connected = connected;
  p.firmware_version = firmware_version > 0 ? static_cast<uint32_t>(firmware_version) : 0;
  for (int i = 0; i < kProfileCount; ++i) {
    const ProfileRecord& profile = record.profiles[i];
    p.profile_names.push_back(shown_profile_name(platform::fixed_text(profile.ProFileName), profile_text, i + 1));
    p.bound_programs.emplace_back(platform::fixed_text(profile.GameFile));
  }
  if (const ProfileRecord* current = current_profile(record)) {
    p.current_profile = static_cast<uint32_t>(record.CurrentProfile + 1);
    if (current->CpiStep >= 0 && current->CpiStep < kLevelCount) p.cpi_level = static_cast<uint32_t>(current->CpiStep + 1);
    p.report_rate = report_rate_hz(current->PollingRate);
  }
  return p;
}

}  // namespace mt
