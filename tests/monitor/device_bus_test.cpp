#include "monitor/device_bus.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/text.h"

namespace {

TEST(DeviceBus, ProfileNumbersAreOneToFive) {
  const std::pair<uint32_t, int> good[] = {{1, 0}, {3, 2}, {5, 4}};
  for (const auto& [number, index] : good) {
    int got = -1;
    EXPECT_TRUE(mt::profile_index(number, got));
    EXPECT_EQ(index, got);
  }
  for (uint32_t bad : {0u, 6u, 0xFFFFFFFFu}) {
    int got = 99;
    const mt::BusResult r = mt::profile_index(bad, got);
    EXPECT_EQ(mt::BusError::invalid_argument, r.error);
    EXPECT_EQ("profile " + std::to_string(bad) + " out of 1..5", r.message);
    EXPECT_EQ(99, got);
  }
  EXPECT_EQ("com.draveo.MorvathT60R.Error.InvalidArgument", mt::bus_error_name(mt::BusError::invalid_argument));
  EXPECT_EQ("", mt::bus_error_name(mt::BusError::none));
}

TEST(DeviceBus, PropertiesShowNothingForWhatIsNotThere) {
  auto record = std::make_unique<mt::SettingsRecord>();
  mt::clear(*record);
  mt::set_factory_defaults(*record);
  record->CurrentProfile = 1;
  record->profiles[1].CpiStep = 4;
  record->profiles[1].PollingRate = 3;
  platform::set_fixed_text(record->profiles[3].GameFile, u"quake3.x86");

  mt::DeviceProperties p = mt::device_properties(*record, true, 105);
  EXPECT_EQ((mt::DeviceProperties{true, 2, p.profile_names, p.bound_programs, 5, 1000, 105}), p);
  ASSERT_EQ(5u, p.profile_names.size());
  EXPECT_EQ(u"Default2", p.profile_names[1]);
  EXPECT_EQ(u"quake3.x86", p.bound_programs[3]);
  // A blank name from an imported file shows as "Profile N" of the language in use.
  platform::set_fixed_text(record->profiles[4].ProFileName, u"  ");
  EXPECT_EQ(u"Profilo 5", mt::device_properties(*record, true, 105, u"Profilo %d").profile_names[4]);
  EXPECT_EQ(u"Profile 5", mt::device_properties(*record, true, 105).profile_names[4]);

  // A damaged level or rate, or no profile in use, shows 0, never a guess.
  struct Case {
    int current, step, rate;
    uint32_t shown_profile, shown_level, shown_rate;
  };
  const Case cases[] = {{1, 5, 4, 2, 0, 0}, {1, -1, -1, 2, 0, 0}, {-1, 2, 2, 0, 0, 0}, {7, 2, 2, 0, 0, 0}};
  for (const Case& c : cases) {
    record->CurrentProfile = c.current;
    record->profiles[1].CpiStep = c.step;
    record->profiles[1].PollingRate = c.rate;
    p = mt::device_properties(*record, false, -1);
    EXPECT_EQ(c.shown_profile, p.current_profile);
    EXPECT_EQ(c.shown_level, p.cpi_level);
    EXPECT_EQ(c.shown_rate, p.report_rate);
    EXPECT_EQ(0u, p.firmware_version);
    EXPECT_FALSE(p.connected);
  }
}

TEST(DeviceBus, ReportRatesInHz) {
  const std::pair<int, uint32_t> rates[] = {{0, 125}, {1, 250}, {2, 500}, {3, 1000}, {4, 0}, {-1, 0}};
  for (const auto& [code, hz] : rates) {
    EXPECT_EQ(hz, mt::report_rate_hz(code));
    if (hz) EXPECT_EQ(code, mt::report_rate_code(hz));
  }
  EXPECT_EQ(-1, mt::report_rate_code(300));
}

}  // namespace
