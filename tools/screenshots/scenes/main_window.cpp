// The main window in every language: each of its five tabs (the profile
// panel and the home panel among them), the language menu open; a tab
// and the Apply button under the pointer, the window waiting for Monitor,
// and the window on a double-density screen (only when the tool runs with
// QT_SCALE_FACTOR=2, as run-screenshots.sh does in its second pass).
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "common/product.h"
#include "common/settings_record.h"
#include "option/home_dlg.h"
#include "option/option_dlg.h"
#include "option/skin/bitmap_btn.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/window_bus.h"
#include "tools/screenshots/screenshot_scene.h"

namespace {

using namespace mt;

// A settings folder and a runtime folder of the scene's own, so the window
// neither reads the user's settings nor meets a running Option or Monitor.
// A window stands in for Monitor unless the scene shows Option without it;
// "Device" is what that Monitor says of the mouse.
class SceneFolders {
 public:
  explicit SceneFolders(bool with_monitor = true, int device = 1) {
    char tmpl[] = "/tmp/mt-shots-XXXXXX";
    if (mkdtemp(tmpl)) root_ = std::string(tmpl) + "/";
    settings_ = root_ + "settings/";
    runtime_ = root_ + "run/";
    mkdir(settings_.c_str(), 0700);
    mkdir(runtime_.c_str(), 0700);
    const char* old = getenv("XDG_RUNTIME_DIR");
    if (old) old_runtime_ = old;
    had_runtime_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    platform::ini_set_int(settings_ + "config.ini", u"Setting", u"CurrentProfile", 1);
    platform::ini_set_int(settings_ + "config.ini", u"Setting", u"FWVersion", 105);
    platform::ini_set_int(settings_ + "config.ini", u"Setting", u"Device", device);
    if (with_monitor)
      monitor_ = platform::WindowEndpoint::create(MONITOR_WINDOW_TITLE, [](const platform::WindowMessage&) {
        return std::intptr_t{0};
      });
  }
  ~SceneFolders() {
    monitor_.reset();
    if (had_runtime_)
      setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    if (!root_.empty()) (void)std::system(("rm -rf '" + root_ + "'").c_str());
  }
  const std::string& settings() const { return settings_; }
  std::string registry() const { return root_ + "registry.ini"; }

 private:
  std::string root_, settings_, runtime_, old_runtime_;
  bool had_runtime_ = false;
  std::unique_ptr<platform::WindowEndpoint> monitor_;
};

std::unique_ptr<COptionDlg> make_window(shots::Context& ctx, const SceneFolders& folders, int language,
                                        ScriptedDialogRunner& dialogs, ScriptedFileChooser& files) {
  COptionDlg::Setup s;
  s.program_folder = ctx.program_folder();
  s.settings_folder = folders.settings();
  s.registry_file = folders.registry();
  s.system_language = language;
  s.dialogs = &dialogs;
  s.files = &files;
  auto dlg = std::make_unique<COptionDlg>(s);
  if (!dlg->create()) std::fprintf(stderr, "screenshots: the main window could not be made\n");
  return dlg;
}

const char* const kTabNames[] = {"performance", "buttons", "lighting", "profiles", "home"};

// What Monitor reports under sway with swaybar and without uinput (the bus
// hands it over sorted by capability).
const DesktopSupportEntries kSwaySupport = {{"foreground", "wlroots"},
                                            {"keys", "shortcuts-inhibit"},
                                            {"pointer", "sway"},
                                            {"scroll", "wlr-virtual-pointer"},
                                            {"tray", "statusnotifier"}};

}  // namespace

MT_SCREENSHOT_SCENE(main_window) {
  if (qApp->devicePixelRatio() >= 1.5) return;  // the second pass shoots main_window_2x only
  SceneFolders folders;
  ScriptedDialogRunner dialogs;
  ScriptedFileChooser files;
  for (int lang : shots::kLanguages) {
    const std::string tag = shots::Context::language_tag(lang);
    auto dlg = make_window(ctx, folders, lang, dialogs, files);
    for (int tab = 0; tab < kPageCount; ++tab) {
      dlg->press(kMainTabPerformance + tab);
      if (auto* home = qobject_cast<CHomeDlg*>(dlg->page_widget(PageId::home)))
        home->show_desktop_support(kSwaySupport);
      ctx.shoot("main_" + std::string(kTabNames[tab]) + "_" + tag, *dlg);
    }
  }

  // The pointer over a tab that is not selected, then over Apply.
  {
    auto dlg = make_window(ctx, folders, kLanguageEnglish, dialogs, files);
    dlg->move(40, 40);
    dlg->show();
    shots::Context::settle(150);
    shots::Context::point_at(*dlg->button(kMainTabLighting), QPoint(160, 27));
    ctx.shoot("main_hover_tab_en", *dlg);
    shots::Context::point_at(*dlg->button(kMainApply2), QPoint(70, 22));
    ctx.shoot("main_hover_apply_en", *dlg);
    shots::Context::point_at(*dlg, QPoint(1096, 600));
  }

  // An Apply waiting for Monitor (the stand-in never answers): OK and Apply
  // disabled until its answer.
  for (int lang : shots::kLanguages) {
    auto dlg = make_window(ctx, folders, lang, dialogs, files);
    dlg->move(40, 40);
    dlg->show();
    shots::Context::settle(150);
    dlg->apply(0);
    ctx.shoot("main_apply_waiting_" + shots::Context::language_tag(lang), *dlg);
  }

  // The language menu in every language, open at its button (drawn pressed
  // meanwhile); then an export confirmed in the status line.
  for (int lang : shots::kLanguages) {
    const std::string tag = shots::Context::language_tag(lang);
    auto dlg = make_window(ctx, folders, lang, dialogs, files);
    dlg->move(40, 40);
    dlg->show();
    shots::Context::settle(150);
    QTimer::singleShot(400, [&] {
      QWidget* menu = dlg->language_menu();
      if (!menu) return;
      shots::Context::settle(150);
      ctx.shoot_area("main_language_menu_" + tag, dlg->frameGeometry().united(menu->frameGeometry()));
      menu->close();
    });
    dlg->press(kMainLanguage);

    dlg->press(kMainTabProfiles);
    files.answer(folders.settings() + "Profile 1.gmp");
    dlg->export_profile();
    ctx.shoot("main_exported_" + tag, *dlg);
  }
}

// The window while the mouse cannot be reached, in every language (the
// status line's sentence is the longest text of the top bar): Monitor runs
// without the mouse, and Monitor is not running.
MT_SCREENSHOT_SCENE(main_window_link) {
  if (qApp->devicePixelRatio() >= 1.5) return;
  ScriptedDialogRunner dialogs;
  ScriptedFileChooser files;
  {
    SceneFolders folders(/*with_monitor=*/true, /*device=*/0);
    for (int lang : shots::kLanguages) {
      auto dlg = make_window(ctx, folders, lang, dialogs, files);
      ctx.shoot("main_no_mouse_" + shots::Context::language_tag(lang), *dlg);
    }
  }
  SceneFolders folders(/*with_monitor=*/false);
  for (int lang : shots::kLanguages) {
    auto dlg = make_window(ctx, folders, lang, dialogs, files);
    ctx.shoot("main_no_monitor_" + shots::Context::language_tag(lang), *dlg);
  }
}

// The profile panel in every language: five named rows, two bound programs,
// profile 4 in use, the way back on.
static void name_profiles(COptionDlg& dlg) {
  SettingsRecord& r = dlg.working();
  const char16_t* names[] = {u"Desktop", u"Racing", u"Shooter", u"Strategy", u""};
  for (int i = 0; i < kProfileCount; ++i) platform::set_fixed_text(r.profiles[i].ProFileName, names[i]);
  platform::set_fixed_text(r.profiles[1].GameFile, u"/usr/games/supertuxkart");
  platform::set_fixed_text(r.profiles[2].GameFile, u"C:\\Games\\Quake3\\quake3.exe");
  r.CurrentProfile = 3;
  *dlg.return_to() = {true, 0};  // leaving a bound program returns to "Desktop"
}

MT_SCREENSHOT_SCENE(profile_panel) {
  if (qApp->devicePixelRatio() >= 1.5) return;
  SceneFolders folders;
  ScriptedDialogRunner dialogs;
  ScriptedFileChooser files;
  for (int lang : {kLanguageEnglish, kLanguageChinese, kLanguageRussian, kLanguageItalian, kLanguageSpanish}) {
    auto dlg = make_window(ctx, folders, lang, dialogs, files);
    name_profiles(*dlg);
    dlg->press(kMainTabProfiles);
    dlg->refresh_pages();
    ctx.shoot("profile_panel_" + shots::Context::language_tag(lang), *dlg);
  }
}

MT_SCREENSHOT_SCENE(main_window_2x) {
  if (qApp->devicePixelRatio() < 1.5) return;
  SceneFolders folders;
  ScriptedDialogRunner dialogs;
  ScriptedFileChooser files;
  auto dlg = make_window(ctx, folders, kLanguageEnglish, dialogs, files);
  ctx.shoot("main_buttons_en_2x", *dlg, QPoint(20, 20));
  name_profiles(*dlg);
  dlg->press(kMainTabProfiles);
  dlg->refresh_pages();
  ctx.shoot("main_profiles_en_2x", *dlg, QPoint(20, 20));
}
