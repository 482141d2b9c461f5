// The notification-area icon of Monitor, on Qt's system tray icon: a small
// drawn mouse, a tip, and the menu "open Option" (the default item) /
// separator / "exit". The texts can change while the icon is shown (the
// language, the profile in use). Where the desktop has no notification area (no tray
// host, the offscreen platform) the icon is simply not shown and the program
// runs on without it.
//
// On a StatusNotifierItem host the menu is exported as a D-Bus menu (hosts
// that draw menus show it), and the host's Activate (a click on hosts
// without menus, such as swaybar) runs the menu's default item, as a double
// click does on X11's tray.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/tray_host.h"

class QAction;
class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace mt {

// The tip field holds 128 characters with the terminator: 127 units are
// kept, and a surrogate pair is never split.
inline constexpr std::size_t kTrayTipUnits = 127;
std::u16string tray_tip_text(std::u16string_view text);

class LanguageModule;
// The tip: text 1004, then on a second line what the icon stands for now:
// text 312 ("Profile %1: %2") with the profile's number and name while the
// mouse is connected and a profile is in use, text 313 ("No mouse
// connected") while it is not; cut to the tip field.
std::u16string tray_tip(const LanguageModule& texts, bool connected, int profile, std::u16string_view profile_name);

// A small mouse, drawn: no image files needed.
QIcon mouse_icon();

class TrayIcon {
 public:
  struct Handlers {
    std::function<void()> left_click;    // single click of the primary button
    std::function<void()> double_click;
    std::function<void(int)> command;    // menu item id
    std::function<void()> menu_opening;  // just before the menu shows (texts may change then)
  };

  struct Texts {
    std::u16string tip;
    std::u16string open_item;  // default item
    std::u16string exit_item;
    int open_id = 0;
    int exit_id = 0;
    bool operator==(const Texts&) const = default;
  };

  explicit TrayIcon(Handlers handlers);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Whether the desktop has a notification area right now.
  static bool available();

  // Shows the icon on `host` (platform/tray_host.h: known to be there, so
  // asking Qt now cannot settle it on no tray for good); false (nothing
  // shown) for TrayHost::none or when Qt finds no notification area.
  bool add(const Texts& texts, platform::TrayHost host);
  void remove();
  bool shown() const { return icon_ != nullptr; }
  // New texts for the icon shown (menu items and tip); nothing when hidden.
  void set_texts(const Texts& texts);

 private:
  Handlers handlers_;
  QAction* open_ = nullptr;
  QAction* exit_ = nullptr;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace mt
