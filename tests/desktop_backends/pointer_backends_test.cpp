#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/kde/kwin_pointer.h"
#include "platform/sway/sway_pointer.h"

namespace {

constexpr int kVendor = 0x1017, kProduct = 0x8003;

// swaymsg -t get_inputs -r of a session with a keyboard, a touchpad and the
// mouse (whose keyboard interface is a second device), trimmed to the fields
// that matter.
const char kSwayInputs[] = R"json([
  {"identifier": "1:1:AT_Translated_Set_2_keyboard", "type": "keyboard", "vendor": 1, "product": 1},
  {"identifier": "1267:12377:ELAN_Touchpad", "type": "touchpad", "vendor": 1267, "product": 12377},
  {"identifier": "4119:32771:Morvath_T60R", "type": "pointer", "vendor": 4119, "product": 32771},
  {"identifier": "4119:32771:Morvath_T60R_Keyboard", "type": "keyboard", "vendor": 4119, "product": 32771},
  {"identifier": "4119:32771:Morvath_T60R_Mouse", "type": "pointer", "vendor": 4119, "product": 32771},
  {"identifier": "4119:32771:Morvath_T60R", "type": "pointer", "vendor": 4119, "product": 32771},
  {"identifier": "1133:49291:Other_Mouse", "type": "pointer", "vendor": 1133, "product": 49291}
])json";

TEST(SwayPointerTest, FindsTheMousesPointerDevices) {
  EXPECT_EQ(platform::sway_pointer_identifiers(kSwayInputs, kVendor, kProduct),
            (std::vector<std::string>{"4119:32771:Morvath_T60R", "4119:32771:Morvath_T60R_Mouse"}));
  for (const char* bad : {"", "not json", "{}", "[1, \"x\", null]",
                          R"([{"identifier": "4119:32771:a b", "type": "pointer", "vendor": 4119, "product": 32771}])",
                          R"([{"identifier": "", "type": "pointer", "vendor": 4119, "product": 32771}])"})
    EXPECT_TRUE(platform::sway_pointer_identifiers(bad, kVendor, kProduct).empty()) << bad;
}

TEST(SwayPointerTest, SetsOnlyTheMouse) {
  std::vector<std::string> calls;
  std::string inputs = kSwayInputs;
  bool sway_answers = true;
  platform::SwayPointerSystem sway(
      [&](const std::vector<std::string>& args, bool& ok) {
        std::string line;
        for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
        calls.push_back(line);
        ok = sway_answers;
        return args[0] == "-t" ? inputs : std::string();
      },
      kVendor, kProduct);
  sway.set_pointer_speed(15);
  sway.set_mouse({6, 10, 1});
  sway.set_mouse({0, 0, 0});
  sway.set_double_click_time(400);  // sway has neither
  sway.set_wheel_scroll_lines(3);
  const std::string get = "-t get_inputs -r";
  EXPECT_EQ(calls, (std::vector<std::string>{
                       get, "input 4119:32771:Morvath_T60R pointer_accel 0.500",
                       "input 4119:32771:Morvath_T60R_Mouse pointer_accel 0.500",
                       get, "input 4119:32771:Morvath_T60R accel_profile adaptive",
                       "input 4119:32771:Morvath_T60R_Mouse accel_profile adaptive",
                       get, "input 4119:32771:Morvath_T60R accel_profile flat",
                       "input 4119:32771:Morvath_T60R_Mouse accel_profile flat"}));
  // Mouse unplugged, or sway not answering: nothing is set.
  calls.clear();
  inputs = "[]";
  sway.set_pointer_speed(1);
  sway_answers = false;
  inputs = kSwayInputs;
  sway.set_pointer_speed(1);
  EXPECT_EQ(calls, (std::vector<std::string>{get, get}));
}

struct FakeKWinDevices final : platform::KWinInputDevices {
  std::vector<platform::KWinInputDevice> list;
  std::vector<std::string>* sets;
  explicit FakeKWinDevices(std::vector<std::string>* log) : sets(log) {}
  std::vector<platform::KWinInputDevice> devices() override { return list; }
  void set_double(const std::string& sys, const char* property, double value) override {
    sets->push_back(sys + " " + property + " " + std::to_string(value));
  }
  void set_bool(const std::string& sys, const char* property, bool value) override {
    sets->push_back(sys + " " + property + " " + (value ? "true" : "false"));
  }
};

TEST(KWinPointerTest, SetsOnlyTheMousesDevice) {
  const std::vector<platform::KWinInputDevice> devices = {
      {"event3", "AT Translated Set 2 keyboard", false, 1, 1},
      {"event5", "Morvath T60R", true, kVendor, kProduct},
      {"event6", "Morvath T60R Keyboard", false, kVendor, kProduct},
      {"event7", "Other Mouse", true, 0x046d, 0xc08b},
      {"event9", "Virtual morvath t60r", true, 0, 0},  // no ids: by name
      {"event10", "Morvath T60R clone", true, 0x1234, 0x0001},  // other ids: not ours
  };
  EXPECT_EQ(platform::kwin_mouse_devices(devices, kVendor, kProduct, "Morvath T60R"),
            (std::vector<std::string>{"event5", "event9"}));
  EXPECT_TRUE(platform::kwin_mouse_devices(devices, kVendor, kProduct, "").size() == 1);

  std::vector<std::string> sets;
  auto fake = std::make_unique<FakeKWinDevices>(&sets);
  fake->list = {devices[1], devices[3]};
  platform::KWinPointerSystem kwin(std::move(fake), kVendor, kProduct, "Morvath T60R");
  kwin.set_mouse({0, 0, 0});
  kwin.set_mouse({6, 10, 2});
  kwin.set_pointer_speed(1);
  kwin.set_double_click_time(400);
  kwin.set_wheel_scroll_lines(-1);
  EXPECT_EQ(sets, (std::vector<std::string>{
                      "event5 pointerAccelerationProfileFlat true", "event5 pointerAccelerationProfileAdaptive false",
                      "event5 pointerAccelerationProfileFlat false", "event5 pointerAccelerationProfileAdaptive true",
                      "event5 pointerAcceleration -1.000000"}));
}

}  // namespace
