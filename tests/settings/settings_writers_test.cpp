// Monitor, Option and the on-screen display write config.ini and the
// profile files through their own paths, each in a process of its own, all
// at once and over and over. Each writer checks before every write that
// what it wrote last is still there, so a write that replaced the file from
// an outdated copy is caught the moment it happens, not only at the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/macro_library.h"
#include "common/settings_files.h"
#include "common/settings_record.h"
#include "monitor/channel.h"
#include "osd/osd_sources.h"
#include "platform/ini_file.h"
#include "platform/text.h"

namespace mt {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 8;
constexpr int kWrites = 20;

// What a writer found wrong; empty when all was well.
using Writer = std::function<std::string(const std::string& folder)>;

std::string config(const std::string& folder) { return config_ini_path(folder); }

std::string expect_int(const std::string& folder, const char16_t* section, const char16_t* key, int want,
                       const char* who) {
  const int got = platform::ini_get_int(config(folder), section, key, -12345);
  if (got == want) return {};
  return std::string(who) + ": " + platform::utf16_to_utf8(key) + " is " + std::to_string(got) + ", wrote " +
         std::to_string(want);
}

// Monitor: the device state and the on-screen message, as at a mouse's
// arrival and on a WM_COPYDATA.
std::string monitor_writes(const std::string& folder) {
  for (int i = 1; i <= kWrites; ++i) {
    if (i > 1) {
      if (std::string e = expect_int(folder, u"Setting", u"Device", i - 1, "Monitor"); !e.empty()) return e;
      const std::u16string m = platform::ini_get_string(config(folder), u"OSDData", u"Message", u"");
      if (m != u"m" + platform::to_u16(i - 1)) return "Monitor: the on-screen message was lost";
    }
    write_device_state(folder, i);
    if (!store_osd_message(folder, u"m" + platform::to_u16(i))) return "Monitor: message not stored";
  }
  return {};
}

// Option: Apply (config.ini's own keys and the five profile files, one of
// them changed each time), the access stamp, and the macro library.
std::string option_writes(const std::string& folder) {
  auto record = std::make_unique<SettingsRecord>();
  clear(*record);
  set_factory_defaults(*record);
  std::vector<MacroRecord> library(1);
  for (int i = 1; i <= kWrites; ++i) {
    if (i > 1) {
      if (std::string e = expect_int(folder, u"Setting", u"LanguageID", i - 1, "Option"); !e.empty()) return e;
      uint8_t code[16] = {};
      if (!platform::ini_get_struct(config(folder), u"HidAccessCode", u"Code", code, sizeof code) ||
          code[0] != i - 1)
        return "Option: the access stamp was lost";
      auto p = std::make_unique<ProfileRecord>();
      if (!read_profile_file(*p, profile_file_path(folder, 0)) ||
          platform::fixed_text(p->ProFileName) != u"o" + platform::to_u16(i - 1))
        return "Option: profile 1 lost its name";
    }
    record->LanguageID = i;
    platform::set_fixed_text(record->profiles[0].ProFileName, u"o" + platform::to_u16(i));
    if (save_settings(*record, folder, nullptr) != 1) return "Option: Apply did not save";
    write_access_stamp(folder, static_cast<uint32_t>(i));
    library[0].repeat_count = i;
    if (!save_macro_library(library, folder)) return "Option: the macro library was not saved";
  }
  return {};
}

// The on-screen display: its default settings, once at its start, then it
// watches that they stay while the others go on writing.
std::string osd_writes(const std::string& folder) {
  if (!store_default_config(folder)) return "osd: the default settings were not stored";
  for (int i = 0; i < kWrites; ++i) {
    if (platform::ini_get_string(config(folder), u"OSDSetting", u"config", u"").empty())
      return "osd: its settings were lost";
  }
  return {};
}

// Runs every writer in a child process. They start together: each waits
// for the end of a pipe the parent closes once all are forked.
std::vector<std::string> run_together(const std::string& folder, const std::vector<Writer>& writers) {
  int gate[2];
  int report[2];
  if (::pipe(gate) != 0 || ::pipe(report) != 0) return {"no pipes"};
  std::vector<pid_t> children;
  for (const Writer& w : writers) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(gate[1]);
      ::close(report[0]);
      char c;
      (void)!::read(gate[0], &c, 1);
      std::string error = w(folder);
      if (!error.empty()) {
        error += "\n";
        (void)!::write(report[1], error.data(), error.size());
      }
      ::_exit(error.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  ::close(report[1]);
  std::vector<std::string> errors;
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = ::read(report[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(report[0]);
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) errors.push_back("a writer died");
  }
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    errors.push_back(text.substr(start, end - start));
  return errors;
}

class SettingsWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    // tmpfs when there is one: the writers flush every file, which on a disk
    // costs far more than the race the test is after.
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "settings_writers.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(SettingsWriters, ThreeProgramsWritingAtOnceLoseNoKey) {
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string folder = (root_ / std::to_string(round)).string() + "/";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::vector<std::string> errors = run_together(folder, {monitor_writes, option_writes, osd_writes});
    for (const std::string& e : errors) ADD_FAILURE() << e;
    if (!errors.empty()) break;

    // Every program's last word is there.
    EXPECT_EQ(expect_int(folder, u"Setting", u"Device", kWrites, "Monitor"), "");
    EXPECT_EQ(expect_int(folder, u"Setting", u"LanguageID", kWrites, "Option"), "");
    EXPECT_EQ(platform::ini_get_string(config(folder), u"OSDData", u"Message", u""), u"m" + platform::to_u16(kWrites));
    EXPECT_FALSE(platform::ini_get_string(config(folder), u"OSDSetting", u"config", u"").empty());
    std::vector<MacroRecord> library;
    ASSERT_EQ(load_macro_library(library, folder), 1u);
    EXPECT_EQ(library[0].repeat_count, kWrites);
  }
}

}  // namespace
}  // namespace mt
