#include "platform/qt/wayland/window_shortcuts.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <utility>

namespace platform {

namespace {

QPlatformNativeInterface* wayland_interface() {
  if (qGuiApp == nullptr || QGuiApplication::platformName() != u"wayland") return nullptr;
  return QGuiApplication::platformNativeInterface();
}

wl_surface* surface_of(QPlatformNativeInterface* native, QWindow* window) {
  if (window == nullptr || window->handle() == nullptr) return nullptr;
  return static_cast<wl_surface*>(native->nativeResourceForWindow("surface", window));
}

}  // namespace

wl_surface* wayland_surface_of(QWindow* window) {
  QPlatformNativeInterface* native = wayland_interface();
  return native != nullptr ? surface_of(native, window) : nullptr;
}

ShortcutsInhibitor inhibit_window_shortcuts(QWindow* window, ShortcutsInhibitor::Changed changed) {
  QPlatformNativeInterface* native = wayland_interface();
  if (native == nullptr) return ShortcutsInhibitor();
  auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
  auto* seat = static_cast<wl_seat*>(native->nativeResourceForIntegration("wl_seat"));
  return ShortcutsInhibitor::request(display, surface_of(native, window), seat, std::move(changed));
}

}  // namespace platform
