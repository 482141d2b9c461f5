#include "platform/sideways_scroll.h"

#include "platform/text.h"

namespace platform {

namespace {

bool blank(std::string_view s) { return trim(s, " \t\r\n").empty(); }

}  // namespace

std::vector<ScrollBackend> scroll_backend_order(const SessionHints& session) {
  const bool wayland = !blank(session.wayland_display);
  const bool x11 = !blank(session.x_display);
  std::vector<ScrollBackend> order;
  if (!wayland && !x11) return order;
  order.push_back(ScrollBackend::uinput);
  if (wayland && !desktop_is(session.current_desktop, "KDE") && !desktop_is(session.current_desktop, "GNOME"))
    order.push_back(ScrollBackend::wlr_virtual_pointer);
  if (x11) order.push_back(ScrollBackend::xtest);
  return order;
}

const char* scroll_backend_name(ScrollBackend backend) {
  switch (backend) {
    case ScrollBackend::uinput: return "uinput";
    case ScrollBackend::wlr_virtual_pointer: return "wlr-virtual-pointer";
    case ScrollBackend::xtest: return "xtest";
    case ScrollBackend::none: break;
  }
  return "none";
}

}  // namespace platform
