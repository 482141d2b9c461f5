#include "monitor/monitor_app.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <chrono>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/product.h"
#include "common/settings_folder.h"
#include "common/settings_files.h"
#include "monitor/bus_service.h"
#include "monitor/desktop_support.h"
#include "monitor/tray_icon.h"
#include "platform/foreground_window.h"
#include "platform/pointer_system.h"
#include "platform/qt/dbus/status_notifier_watch.h"
#include "platform/runtime_dir.h"
#include "platform/sideways_scroll.h"
#include "platform/text.h"
#include "platform/window_bus.h"
#include "platform/window_messages.h"

#if defined(MT_HAVE_PLATFORM_UINPUT)
#include "platform/uinput/uinput_pointer.h"
#endif
#if defined(MT_HAVE_PLATFORM_WAYLAND)
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wlr_foreground.h"
#include "platform/wayland/wlr_virtual_pointer.h"
#endif
#if defined(MT_HAVE_PLATFORM_KDE)
#include "platform/kde/kwin_pointer.h"
#include "platform/kde/kwin_script.h"
#endif
#if defined(MT_HAVE_PLATFORM_GNOME)
#include "platform/gnome/gnome_extension.h"
#endif
#if defined(MT_HAVE_PLATFORM_SWAY)
#include "platform/sway/sway_ipc.h"
#include "platform/sway/sway_pointer.h"
#endif
#if defined(MT_HAVE_PLATFORM_HYPRLAND)
#include "platform/hyprland/hyprland_ipc.h"
#endif
#if defined(MT_HAVE_PLATFORM_X11)
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_foreground.h"
#include "platform/x11/x11_pointer_system.h"
#include "platform/x11/x11_system_tray.h"
#include "platform/x11/x11_window_tree.h"
#endif

namespace mt {

namespace {

// Without a desktop there is nothing to apply the pointer settings to; the
// registry values are still kept.
class NoPointerSystem final : public PointerSystem {
 public:
  void set_double_click_time(int) override {}
  void set_mouse(const int (&)[3]) override {}
  void set_pointer_speed(int) override {}
  void set_wheel_scroll_lines(int) override {}
};

void wait_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool has_x_display() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

int g_signal_pipe[2] = {-1, -1};

void on_termination_signal(int) {
  const char c = 0;
  [[maybe_unused]] ssize_t n = ::write(g_signal_pipe[1], &c, 1);
}

}  // namespace

// Everything the main window works through on this desktop.
struct CMonitorApp::Desktop {
  HidLibraryLink device;
  platform::PosixProcessLauncher launcher;
  SteadySleeper device_sleeper;
  std::unique_ptr<PointerSystem> pointer;
  ProcProcessTable processes;
  NoPlayerRegistry players;
  NoPlayerWindows player_windows;
  std::unique_ptr<CMediaActions> media;
#if defined(MT_HAVE_PLATFORM_X11)
  std::unique_ptr<platform::X11WindowTree> window_tree;
#endif
  std::unique_ptr<platform::ForegroundWindowSource> foreground;
  std::unique_ptr<QSocketNotifier> foreground_events;
  // Tilting: a wheel of Monitor's own (uinput, the compositor's virtual
  // pointer), or XTest's wheel buttons through the window tree.
  std::unique_ptr<platform::SidewaysScroll> wheel;
  std::unique_ptr<QSocketNotifier> wheel_events;
  platform::ScrollBackend scroll_backend = platform::ScrollBackend::none;
  platform::SessionHints session = platform::session_hints_from_environment();
  platform::ForegroundBackend foreground_wanted = platform::ForegroundBackend::none;
  platform::PointerBackend pointer_backend = platform::PointerBackend::none;
  DesktopSupport support;
  // Follows the panels' StatusNotifierWatcher; none on the offscreen platform.
  std::unique_ptr<platform::StatusNotifierWatch> tray_watch;
#if defined(MT_HAVE_PLATFORM_KDE)
  std::unique_ptr<platform::KWinFocusScript> kwin_script;
#endif
#if defined(MT_HAVE_PLATFORM_GNOME)
  platform::GnomeExtensionState gnome_extension = platform::GnomeExtensionState::no_shell;
#endif
  bool shortcuts_inhibit = false;  // the compositor lets Option's window have its shortcuts

  Desktop() {
    media = std::make_unique<CMediaActions>(players, player_windows, launcher, wait_ms);
#if defined(MT_HAVE_PLATFORM_X11)
    if (has_x_display()) {
      window_tree = std::make_unique<platform::X11WindowTree>();
      if (!window_tree->connected()) window_tree.reset();
    }
#endif
    open_pointer_system(platform::choose_pointer_backend(session));
    open_foreground_source(session);
#if defined(MT_HAVE_PLATFORM_WAYLAND)
    // Asked once: a compositor's globals do not come and go with its settings.
    if (!platform::trim(session.wayland_display, " \t\r\n").empty())
      shortcuts_inhibit =
          platform::compositor_offers(session.wayland_display.c_str(), platform::kShortcutsInhibitGlobal);
#endif
    open_sideways_scroll();
    watch_tray_hosts();
    update_support();
  }

  // The first backend of this session's order that opens serves tilting
  // until Monitor ends; each one passed over says why, once.
  void open_sideways_scroll() {
    for (platform::ScrollBackend b : platform::scroll_backend_order(session)) {
      const std::string why = open_scroll_backend(b);
      if (why.empty()) {
        scroll_backend = b;
        break;
      }
      std::fprintf(stderr, "monitor: sideways scroll not through %s: %s\n", platform::scroll_backend_name(b),
                   why.c_str());
    }
    std::fprintf(stderr, "monitor: sideways scroll through %s\n", platform::scroll_backend_name(scroll_backend));
  }

  // Empty when the backend serves, else why not.
  std::string open_scroll_backend(platform::ScrollBackend b) {
    switch (b) {
      case platform::ScrollBackend::uinput: return open_uinput_wheel();
      case platform::ScrollBackend::wlr_virtual_pointer: return open_virtual_pointer_wheel();
      case platform::ScrollBackend::xtest: return xtest_problem();
      case platform::ScrollBackend::none: break;
    }
    return "none";
  }

  std::string open_uinput_wheel() {
#if defined(MT_HAVE_PLATFORM_UINPUT)
    // Tests name a node of their own (or none) here.
    const char* node = std::getenv("MORVATH_T60R_UINPUT_NODE");
    platform::UinputStatus status = platform::UinputStatus::failed;
    auto u = std::make_unique<platform::UinputPointer>(platform::UinputPointer::create(node, &status));
    if (!u->valid()) {
      std::string why = platform::uinput_status_text(status);
      if (status == platform::UinputStatus::denied)
        why += " (the package's udev rule gives it to the user at the seat)";
      return why;
    }
    wheel = std::move(u);
#if defined(MT_HAVE_PLATFORM_X11)
    // On X11 the finder still picks the window; its notches go through here.
    if (window_tree) window_tree->set_wheel(wheel.get());
#endif
    return {};
#else
    return "not built";
#endif
  }

  std::string open_virtual_pointer_wheel() {
#if defined(MT_HAVE_PLATFORM_WAYLAND)
    auto w = std::make_unique<platform::WlrVirtualPointer>(session.wayland_display.c_str());
    if (!w->available()) return "the compositor offers no virtual pointer";
    // What the compositor sends is read as it comes.
    platform::WlrVirtualPointer* pointer = w.get();
    wheel_events = std::make_unique<QSocketNotifier>(w->fd(), QSocketNotifier::Read);
    QObject::connect(wheel_events.get(), &QSocketNotifier::activated, [this, pointer] {
      if (pointer->dispatch()) return;
      wheel_events->setEnabled(false);
      std::fprintf(stderr, "monitor: the compositor closed the virtual pointer's connection\n");
    });
    wheel = std::move(w);
    return {};
#else
    return "not built";
#endif
  }

  std::string xtest_problem() const {
#if defined(MT_HAVE_PLATFORM_X11)
    if (!window_tree) return "no X display";
    if (!window_tree->has_xtest()) return "the X server has no XTest";
    return {};
#else
    return "not built";
#endif
  }


  // Panels may come after Monitor: on a desktop with a session bus the
  // watcher is followed from the start, and the first look waits briefly for
  // its answer. No bus is ever started for it.
  void watch_tray_hosts() {
    if (!tray_facts().desktop || session_bus_address().empty()) return;
    tray_watch = std::make_unique<platform::StatusNotifierWatch>();
    tray_watch->probe(kTrayProbeMs);
  }

  static constexpr int kTrayProbeMs = 1000;

  // Asked without Qt's tray code: that settles on its answer at the first
  // question (platform/tray_host.h).
  platform::TrayFacts tray_facts() const {
    platform::TrayFacts f;
    const QString qpa = QGuiApplication::platformName();
    f.desktop = !qpa.isEmpty() && qpa != QLatin1String("offscreen") && qpa != QLatin1String("minimal");
    f.x11 = qpa == QLatin1String("xcb");
    f.status_notifier_host = tray_watch && tray_watch->host_there();
#if defined(MT_HAVE_PLATFORM_X11)
    if (f.x11 && !f.status_notifier_host) {
      platform::X11Connection x;
      f.xembed_tray = platform::x11_system_tray_owned(x);
    }
#endif
    return f;
  }

  platform::TrayHost tray_host() const { return platform::choose_tray_host(tray_facts()); }

  // The pointer settings go to this session's own desktop only.
  void open_pointer_system(platform::PointerBackend b) {
    using platform::PointerBackend;
#if defined(MT_HAVE_PLATFORM_X11)
    if (b == PointerBackend::x11 || b == PointerBackend::x11_gnome) {
      auto x = std::make_unique<platform::X11PointerSystem>(
          nullptr, b == PointerBackend::x11_gnome ? std::make_unique<platform::GSettingsCommand>() : nullptr);
      if (x->connected()) pointer = std::move(x);
    }
    if (b == PointerBackend::gnome)
      pointer = std::make_unique<platform::GnomePointerSystem>(std::make_unique<platform::GSettingsCommand>());
#endif
#if defined(MT_HAVE_PLATFORM_KDE)
    if (b == PointerBackend::kwin)
      pointer = std::make_unique<platform::KWinPointerSystem>(platform::session_bus_kwin_input_devices(),
                                                              MOUSE_VENDOR_ID, MOUSE_PRODUCT_ID, "Morvath T60R");
#endif
#if defined(MT_HAVE_PLATFORM_SWAY)
    if (b == PointerBackend::sway)
      pointer = std::make_unique<platform::SwayPointerSystem>(platform::installed_swaymsg(), MOUSE_VENDOR_ID,
                                                              MOUSE_PRODUCT_ID);
#endif
    pointer_backend = pointer ? b : PointerBackend::none;
    std::fprintf(stderr, "monitor: pointer settings to %s\n", platform::pointer_backend_name(pointer_backend));
    if (!pointer) pointer = std::make_unique<NoPointerSystem>();
  }

  // The source of the window in front that this session has, chosen once.
  // KWin and GNOME Shell report over the bus (their script and extension);
  // until they do, and on a compositor without the wlroots protocol,
  // XWayland's X server still shows the X11 programs.
  void open_foreground_source(const platform::SessionHints& session) {
    using platform::ForegroundBackend;
    ForegroundBackend chosen = platform::choose_foreground_backend(session);
    foreground_wanted = chosen;
    for (ForegroundBackend b = chosen; b != ForegroundBackend::none && !foreground;
         b = platform::fallback_foreground_backend(session, b))
      open_foreground_backend(b, session);
    const char* wanted = platform::foreground_backend_name(chosen);
    const char* serving = foreground ? foreground->backend_name() : "none";
    if (std::string_view(wanted) == serving)
      std::fprintf(stderr, "monitor: window in front from %s\n", serving);
    else
      std::fprintf(stderr, "monitor: window in front from %s, meanwhile from %s\n", wanted, serving);
  }

  // The compositor's own IPC, for the pids the wlroots protocol does not
  // tell: sway's, Hyprland's; none on other compositors.
  static std::unique_ptr<platform::FocusedWindowQuery> open_focus_query(const platform::SessionHints& session) {
#if defined(MT_HAVE_PLATFORM_SWAY)
    if (!platform::trim(session.sway_socket, " \t\r\n").empty())
      return std::make_unique<platform::SwayFocus>(session.sway_socket);
#endif
#if defined(MT_HAVE_PLATFORM_HYPRLAND)
    if (!platform::trim(session.hyprland_signature, " \t\r\n").empty()) {
      auto exists = [](const std::string& p) { return ::access(p.c_str(), F_OK) == 0; };
      std::string path = platform::hyprland_socket_path(session.runtime_dir, session.hyprland_signature, exists);
      if (!path.empty()) return std::make_unique<platform::HyprlandFocus>(path);
    }
#endif
    (void)session;
    return nullptr;
  }

  void open_foreground_backend(platform::ForegroundBackend b, const platform::SessionHints& session) {
#if defined(MT_HAVE_PLATFORM_WAYLAND)
    if (b == platform::ForegroundBackend::wlroots) {
      auto w = std::make_unique<platform::WlrForeground>(session.wayland_display.c_str());
      if (!w->available()) return;
      // The compositor's events are read as they come.
      platform::WlrForeground* source = w.get();
      foreground_events = std::make_unique<QSocketNotifier>(w->fd(), QSocketNotifier::Read);
      QObject::connect(foreground_events.get(), &QSocketNotifier::activated, [this, source] {
        if (source->dispatch()) return;
        foreground_events->setEnabled(false);
        std::fprintf(stderr, "monitor: the compositor stopped telling the window in front\n");
      });
      if (std::unique_ptr<platform::FocusedWindowQuery> q = open_focus_query(session)) {
        const char* name = q->name();
        std::fprintf(stderr, "monitor: pids of native windows from %s's IPC\n", name);
        w->set_focus_query(std::move(q), [name, logged = std::set<platform::FocusQueryStatus>()](
                                             platform::FocusQueryStatus status) mutable {
          if (logged.insert(status).second)
            std::fprintf(stderr, "monitor: %s's IPC: %s; a window without a pid matches by its app id\n", name,
                         platform::focus_query_status_name(status));
        });
      }
      foreground = std::move(w);
#if defined(MT_HAVE_PLATFORM_X11)
      // XWayland's windows have their pid on its X server.
      if (!session.x_display.empty()) {
        auto x = std::make_unique<platform::X11Foreground>(session.x_display.c_str());
        if (x->connected()) foreground = std::make_unique<platform::XWaylandPids>(std::move(foreground), std::move(x));
      }
#endif
    }
#endif
#if defined(MT_HAVE_PLATFORM_X11)
    if (b == platform::ForegroundBackend::x11) {
      auto x = std::make_unique<platform::X11Foreground>(session.x_display.c_str());
      if (x->connected()) foreground = std::move(x);
    }
#endif
    (void)b;
    (void)session;
  }

  // The desktops that report the window in front themselves are told to,
  // once Monitor's bus service is there to take the reports.
  void start_reporters() {
#if defined(MT_HAVE_PLATFORM_KDE)
    if (foreground_wanted == platform::ForegroundBackend::kwin) {
      kwin_script = std::make_unique<platform::KWinFocusScript>(platform::session_bus_kwin_scripting());
      const std::string folder = platform::ensure_runtime_dir();
      platform::KWinScriptStatus st = kwin_script->start(platform::write_kwin_focus_script(folder));
      if (st == platform::KWinScriptStatus::running)
        std::fprintf(stderr, "monitor: KWin's focus script is running\n");
      else
        std::fprintf(stderr, "monitor: KWin's focus script: %s; only XWayland's windows switch profiles\n",
                     platform::kwin_script_status_text(st));
    }
#endif
#if defined(MT_HAVE_PLATFORM_GNOME)
    if (foreground_wanted == platform::ForegroundBackend::gnome) {
      const char* uuid = platform::kGnomeFocusExtension;
      gnome_extension = platform::query_gnome_focus_extension(2000, &uuid);
      const std::string problem = platform::gnome_extension_problem(gnome_extension, uuid);
      if (problem.empty())
        std::fprintf(stderr, "monitor: GNOME Shell's extension reports the window in front\n");
      else
        std::fprintf(stderr, "monitor: %s\n", problem.c_str());
    }
#endif
  }

  // What serves each capability now, for the bus and the status command.
  void update_support() {
    DesktopFacts f;
    f.session = session;
    f.foreground_wanted = foreground_wanted;
    f.foreground_serving = foreground ? foreground->backend_name() : "none";
#if defined(MT_HAVE_PLATFORM_KDE)
    f.kwin_script_running = kwin_script && kwin_script->running();
#endif
#if defined(MT_HAVE_PLATFORM_GNOME)
    f.gnome_extension_enabled = gnome_extension == platform::GnomeExtensionState::enabled;
#endif
    f.pointer = pointer_backend;
#if defined(MT_HAVE_PLATFORM_X11)
    f.x11_windows = window_tree != nullptr;
#endif
    f.scroll = scroll_backend;
    f.tray = tray_host();
    f.shortcuts_inhibit = shortcuts_inhibit;
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) f.qt_platform = qpa;
    support = desktop_support(f);
  }

  // A report on the bus: GNOME Shell's extension works, also when the Shell
  // said otherwise at start (enabled since, or slow to answer then). True
  // when that changes what serves.
  bool reporter_heard() {
#if defined(MT_HAVE_PLATFORM_GNOME)
    if (foreground_wanted == platform::ForegroundBackend::gnome &&
        gnome_extension != platform::GnomeExtensionState::enabled) {
      gnome_extension = platform::GnomeExtensionState::enabled;
      std::fprintf(stderr, "monitor: GNOME Shell's extension reports the window in front\n");
      update_support();
      return true;
    }
#endif
    return false;
  }

  void stop_reporters() {
#if defined(MT_HAVE_PLATFORM_KDE)
    if (kwin_script) kwin_script->stop();
#endif
  }

  CMonitorWnd::Services services() {
    CMonitorWnd::Services s;
    s.device = &device;
    s.pointer = pointer.get();
    s.launcher = &launcher;
    s.device_sleeper = &device_sleeper;
    s.ui_wait = wait_ms;
    s.processes = &processes;
    s.media = media.get();
    // The finder walks an X server's windows: on X11 itself, and for XTest
    // under XWayland. A wheel of Monitor's own on a Wayland session reaches
    // native windows too, so the notches go straight to it there.
#if defined(MT_HAVE_PLATFORM_X11)
    const bool wayland = !platform::trim(session.wayland_display, " \t\r\n").empty();
    using platform::ScrollBackend;
    if (scroll_backend == ScrollBackend::xtest || (!wayland && scroll_backend == ScrollBackend::uinput))
      s.window_tree = window_tree.get();
#endif
    if (!s.window_tree) s.sideways = wheel.get();
    s.foreground = foreground.get();
    s.desktop_support = &support;
    s.tray_host = [this] { return tray_host(); };
    return s;
  }
};

std::u16string CMonitorApp::command_line(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  std::u16string line = platform::utf8_to_utf16(joined);
  if (line.size() > kCommandLineUnits) line.resize(kCommandLineUnits);
  return line;
}

bool CMonitorApp::start_with_option(std::u16string_view command_line) {
  return !command_line.empty() && command_line[0] == u'1';
}

CMonitorApp::CMonitorApp() = default;

CMonitorApp::~CMonitorApp() { exit_instance(); }

bool CMonitorApp::init_instance(int argc, const char* const* argv, const Hooks& hooks) {
  // 1. The command line.
  start_with_option_ = start_with_option(command_line(argc, argv));

  // 2. One Monitor per session. A second start with "1" asks the running one
  // to open Option.
  platform::ObjectStatus status = platform::ObjectStatus::failed;
  instance_mutex_ = platform::NamedMutex::create(MONITOR_INSTANCE_MUTEX_NAME, &status);
  if (status == platform::ObjectStatus::already_existed) {
    instance_mutex_.close();
    if (start_with_option_)
      platform::post_message(MONITOR_WINDOW_TITLE, platform::WM_COMMAND, ID_TRAY_OPEN_OPTION, 0);
    std::fprintf(stderr, "monitor: already running%s\n", start_with_option_ ? ", asked it to open Option" : "");
    exit_code_ = 0;
    return false;
  }
  // A refused runtime folder is named, once, when the window cannot be made in it.
  if (!instance_mutex_.valid() && platform::runtime_dir_problem().empty())
    std::fprintf(stderr, "monitor: no single-instance mutex\n");

  // A termination signal from here on ends Monitor through its end sequence:
  // one that arrives while the window is being made is handled once the
  // event loop runs, by then with the window there.
  watch_termination_signals();

  // 4. The main window.
  desktop_ = std::make_unique<Desktop>();
  CMonitorWnd::Setup setup;
  setup.folder = program_folder();
  // An installed program folder takes no files: the settings then live in the
  // per-user folder, where Option looks for them too.
  const SettingsFolder settings = choose_settings_folder(setup.folder);
  setup.settings_folder = settings.path;
  if (settings.kind == SettingsFolder::Kind::per_user)
    std::fprintf(stderr, "monitor: the program folder %s takes no files: settings in %s\n", setup.folder.c_str(),
                 settings.path.c_str());
  else if (settings.kind == SettingsFolder::Kind::none)
    std::fprintf(stderr, "monitor: no folder takes the settings (%s): they cannot be saved\n",
                 settings.problem.c_str());
  setup.start_with_option = start_with_option_;
  setup.arrival_wait_ms = hooks.arrival_wait_ms;
  setup.session_bus = true;
  wnd_ = std::make_unique<CMonitorWnd>(setup, desktop_->services());
  if (!wnd_->create()) {
    wnd_.reset();
    desktop_.reset();
    instance_mutex_.close();
    exit_code_ = 1;
    return false;
  }
  // The main window going ends the program.
  wnd_->on_destroyed = [] { QCoreApplication::quit(); };
  wnd_->on_focus_report = [this] {
    if (desktop_->reporter_heard()) wnd_->desktop_support_changed();
  };
  desktop_->start_reporters();
  desktop_->update_support();
  wnd_->desktop_support_changed();
  if (desktop_->tray_watch)
    QObject::connect(desktop_->tray_watch.get(), &platform::StatusNotifierWatch::changed, [this](bool there) {
      std::fprintf(stderr, "monitor: StatusNotifierItem host %s\n", there ? "there" : "gone");
      desktop_->update_support();
      if (!wnd_) return;
      wnd_->tray_host_changed();
      wnd_->desktop_support_changed();
    });
  return true;
}

int CMonitorApp::exit_instance() {
  if (signal_notifier_) {
    delete signal_notifier_;
    signal_notifier_ = nullptr;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::close(g_signal_pipe[0]);
    ::close(g_signal_pipe[1]);
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
  }
  if (wnd_) wnd_->on_destroyed = nullptr;
  if (desktop_) desktop_->stop_reporters();
  wnd_.reset();
  desktop_.reset();
  instance_mutex_.close();
  return exit_code_;
}

// The session ending (SIGTERM, SIGHUP) or an interrupt closes the main
// window like the menu's exit does, so Option and the displays are told and
// the device thread finishes its work.
void CMonitorApp::watch_termination_signals() {
  if (g_signal_pipe[0] >= 0) return;
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  signal_notifier_ = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read);
  QObject::connect(signal_notifier_, &QSocketNotifier::activated, [this] {
    char buf[16];
    while (::read(g_signal_pipe[0], buf, sizeof buf) > 0) {
    }
    if (wnd_ && wnd_->endpoint())
      wnd_->endpoint()->post_local(platform::WM_CLOSE, 0, 0);
    else
      QCoreApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = on_termination_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGHUP, &sa, nullptr);
}

}  // namespace mt
