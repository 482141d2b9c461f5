// CMonitorWnd: Monitor's hidden main window. It receives every message (as
// the window titled "Draveo_Morvath_T60R_Monitor" on the window bus), owns
// the settings record, the shared block, the link to the mouse and the
// notification icon, and feeds the device thread, which performs every write
// to the mouse.
//
// Everything here runs on the UI thread except the device thread's jobs and
// their two callbacks (which only post messages). create() is the window's
// creation, destroy() its destruction; window_proc() is the message table.
#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/language_module.h"
#include "common/pointer_settings.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/shared_record.h"
#include "monitor/channel.h"
#include "monitor/device/event_decoder.h"
#include "monitor/device/profile_writer.h"
#include "monitor/device_bus.h"
#include "monitor/device_link.h"
#include "monitor/media_actions.h"
#include "monitor/program_watch.h"
#include "monitor/tray_icon.h"
#include "platform/process_launcher.h"
#include "platform/qt/bus_window.h"
#include "platform/window_bus.h"
#include "platform/sideways_scroll.h"
#include "platform/window_tree.h"

class QTimer;

namespace mt {

class TrayIcon;
class CDeviceBusService;

class CMonitorWnd {
 public:
  // Timers.
  static constexpr int TIMER_PROGRAM_WATCH = 500;
  static constexpr int TIMER_FIRST_APPLY = 502;
  static constexpr int kProgramWatchMs = 2000;
  static constexpr int kFirstApplyMs = 200;
  // How long an arriving mouse is given to settle before it is opened.
  static constexpr int kArrivalWaitMs = 8000;
  // Texts of the language module.
  static constexpr int kTextOpenOption = 1002;
  static constexpr int kTextExit = 1003;
  static constexpr int kTextTip = 1004;  // with the state below it (tray_tip)

  struct Setup {
    std::string folder;           // program folder, ending in "/": Lang/, hiddriver.so, Option
    std::string settings_folder;  // config.ini and config/, ending in "/" (common/settings_folder.h)
    bool start_with_option = false;
    int arrival_wait_ms = kArrivalWaitMs;
    std::string registry_file = registry_file_path();
    bool use_tray = true;
    // Serve com.draveo.MorvathT60R on the session bus (monitor/bus_service.h).
    bool session_bus = false;
  };

  // What the window works through. Not owned; each must outlive the window.
  struct Services {
    DeviceLink* device = nullptr;              // required
    PointerSystem* pointer = nullptr;          // required
    platform::ProcessLauncher* launcher = nullptr;  // required
    Sleeper* device_sleeper = nullptr;         // required: the device thread's pauses
    std::function<void(int ms)> ui_wait;       // required: waits on the UI thread
    // Tilting: the finder over the window tree when there is one, else
    // straight wheel notches to the window under the pointer; neither:
    // tilting does nothing.
    platform::WindowTree* window_tree = nullptr;
    platform::SidewaysScroll* sideways = nullptr;
    platform::ForegroundWindowSource* foreground = nullptr;  // none: only windows reported on the bus count
    ProcessTable* processes = nullptr;         // none: the program watch finds nothing
    CMediaActions* media = nullptr;            // none: media events do nothing
    const DesktopSupport* desktop_support = nullptr;  // none: the bus shows an empty table
    // The notification area there now (platform/tray_host.h). None given:
    // Qt's own answer, taken as X11's tray.
    std::function<platform::TrayHost()> tray_host;
  };

  CMonitorWnd(Setup setup, Services services);
  // Runs the end sequence when the window still exists.
  ~CMonitorWnd();
  CMonitorWnd(const CMonitorWnd&) = delete;
  CMonitorWnd& operator=(const CMonitorWnd&) = delete;

  // The start sequence. False when the window could not be created (title
  // taken, the shared block's mutex held by another process): the program ends.
  bool create();
  // The end sequence; does nothing when the window does not exist.
  void destroy();
  bool exists() const { return window_.exists(); }
  // The desktop's backends changed (*services.desktop_support): the bus tells.
  void desktop_support_changed();
  // A notification area came or went (services.tray_host): an icon waiting
  // for one is shown now.
  void tray_host_changed();
  // Called once the window has been destroyed by a WM_CLOSE (the
  // application then ends).
  std::function<void()> on_destroyed;
  // A desktop's reporter told the window in front over the bus (before the
  // window is looked at): it is at work, whatever it said at start.
  std::function<void()> on_focus_report;

  // The message table. Returns what a sender of the message receives.
  std::intptr_t window_proc(const platform::WindowMessage& m);

  // Operations other parts call.
  void apply_system_pointer_settings();
  void add_tray_icon();
  void remove_tray_icon();
  // Whether the icon is on a notification area now.
  bool tray_icon_shown() const { return tray_ && tray_->shown(); }
  // The icon's texts in the suite's language now (language_in_use: the
  // choice made in Option, else the locale) and its tip with the state now;
  // the icon shown, if any, takes them when they changed.
  void update_tray_texts();
  void open_option();
  // The desktop reports the window now in front (Focus.WindowActivated on the
  // bus): from now on the program watch looks at the reported windows, and
  // switches at once when the mouse is connected.
  void on_window_activated(platform::ForegroundWindow window);

  // State, for the log and the tests.
  int connection_state() const { return state_.load(); }
  bool tray_icon_added() const { return icon_added_; }
  // What the icon shows (or would show where there is no notification area).
  const TrayIcon::Texts& tray_texts() const { return tray_texts_; }
  int language_id() const { return language_id_; }
  bool timer_active(int id) const;
  const LockedRecord& record() const { return *record_; }
  OsdSettings osd_settings() const { return osd_; }
  const ReturnToProfile& return_to() const { return return_to_; }
  platform::WindowEndpoint* endpoint() const { return window_.endpoint(); }

 private:
  class SwitchSteps;
  class BusCalls;

  // The start sequence's steps, in their order.
  bool create_window();
  void load_language();
  void open_registry_key();
  void load_hid_library();
  void load_settings_files();
  bool create_shared_record();
  void start_device_thread();
  bool open_mouse();
  void start_with_mouse();
  void fail_creation(const char* why);
  void start_bus_service();
  std::intptr_t dispatch(const platform::WindowMessage& m);
  // The session bus's calls (BusCalls forwards them here).
  BusResult bus_select_profile(int index);
  BusResult bus_set_profile_values(int index, const std::vector<NamedValue>& values);
  BusResult bus_import_profile(int index, const std::string& path);
  BusResult bus_export_profile(int index, const std::string& path);
  void bus_window_activated(const FocusReport& report);
  // After a call changed profile `index`: the block, the files, the mouse
  // (queued behind a write under way) and Option follow.
  bool merge_macros_into_library(SettingsRecord& record);
  BusResult commit_bus_change(int index);
  void on_timer(int id);
  void on_command(int id);
  void on_tray(std::intptr_t mouse_message);
  void show_tray_icon();
  void on_copy_data(std::span<const uint8_t> data);
  void on_apply_all(std::uintptr_t wparam);
  void on_device_event(uint32_t word);
  void on_arrival();
  void on_removal();
  void on_settings_change(const DeviceAction& action);
  void on_program_watch();
  void switch_for_window(const platform::ForegroundWindow& window);
  void on_tilt(int direction);
  void on_launch_button(int button);
  void on_media(int code, int state);
  void reload_osd_settings();
  // The program watch's way back from config.ini, at start and after Apply.
  void reload_return_to();
  void notify_osd_profile(int index);
  // Writes the profile's pointer settings to the registry first when asked,
  // applies them, and keeps what applying changed in the record.
  void apply_pointer_settings_of(ProfileRecord& profile, int index, bool write_registry);
  void start_timer(int id);
  void kill_timer(int id);
  void post_to_self(uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam);

  Setup setup_;
  Services services_;

  platform::BusWindow window_;
  MtWindowHandle window_handle_{};
  std::unique_ptr<QObject> context_;  // owner of the timers
  QTimer* program_watch_timer_ = nullptr;
  QTimer* first_apply_timer_ = nullptr;
  std::unique_ptr<TrayIcon> tray_;
  // The icon is wanted (the mouse is there); tray_ shows it once a
  // notification area is there.
  bool icon_added_ = false;
  bool told_no_tray_ = false;  // "no notification area" is logged once
  TrayIcon::Texts tray_texts_;

  LanguageModule language_;
  int language_id_ = -1;
  PointerSettingsStore pointer_store_;
  std::unique_ptr<LockedRecord> record_;
  OsdSettings osd_;
  ReturnToProfile return_to_;
  std::atomic<int> show_profile_osd_{0};
  SharedRecordBlock shared_;
  std::atomic<int> state_{kStateNoMouse};
  bool device_loaded_ = false;
  std::unique_ptr<DeviceJobRunner> runner_;
  std::unique_ptr<CProgramWatch> watch_;
  int firmware_version_ = 0;
  // The foreground process as a desktop script last reported it (Focus
  // interface); once there, it is what the program watch looks at.
  std::unique_ptr<BusCalls> bus_calls_;
  std::unique_ptr<CDeviceBusService> bus_;
};

}  // namespace mt
