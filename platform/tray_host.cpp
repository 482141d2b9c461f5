#include "platform/tray_host.h"

namespace platform {

TrayHost choose_tray_host(const TrayFacts& f) {
  if (!f.desktop) return TrayHost::none;
  if (f.status_notifier_host) return TrayHost::status_notifier;
  if (f.x11 && f.xembed_tray) return TrayHost::xembed;
  return TrayHost::none;
}

const char* tray_host_name(TrayHost host) {
  switch (host) {
    case TrayHost::status_notifier: return "statusnotifier";
    case TrayHost::xembed: return "x11";
    case TrayHost::none: break;
  }
  return "none";
}

}  // namespace platform
