#include "platform/x11/x11_system_tray.h"

#include <X11/Xlib.h>

#include <string>

#include "platform/x11/x11_connection.h"

namespace platform {

bool x11_system_tray_owned(X11Connection& x) {
  if (!x.ok()) return false;
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x.display()));
  const Atom selection = XInternAtom(x.display(), name.c_str(), False);
  return selection != None && XGetSelectionOwner(x.display(), selection) != None;
}

}  // namespace platform
