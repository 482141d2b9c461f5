// CDeviceBusService: Monitor's object on the session bus. It owns the name
// com.draveo.MorvathT60R while Monitor runs, serves the Device and Focus
// interfaces and the standard Properties interface of the object
// /com/draveo/MorvathT60R, and turns each call into one DeviceBusHost call on
// the UI thread (calls are answered in the order they came).
//
// The window calls refresh() after anything that may have changed what the
// properties show (PropertiesChanged goes out for the ones that did) and
// mouse_event() for each event the mouse reported.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <memory>
#include <optional>

#include "monitor/device_bus.h"

namespace mt {

class CDeviceBusService final : public QDBusVirtualObject {
 public:
  explicit CDeviceBusService(DeviceBusHost& host);
  ~CDeviceBusService() override;

  // Connects to the session bus, registers the object and takes the name.
  // False (and a line on stderr) without a session bus or when the name is
  // taken; Monitor then runs without the service.
  bool start();
  bool running() const { return connection_.has_value(); }

  void refresh();
  void mouse_event(uint16_t type, uint16_t value);

  // QDBusVirtualObject.
  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void handle(const QDBusMessage& message);
  void reply(const QDBusMessage& message, const QList<QVariant>& out);
  void reply_error(const QDBusMessage& message, const BusResult& result);
  void reply_error(const QDBusMessage& message, const QString& name, const QString& text);
  void handle_device(const QDBusMessage& message);
  void handle_focus(const QDBusMessage& message);
  void handle_properties(const QDBusMessage& message);

  DeviceBusHost& host_;
  std::optional<QDBusConnection> connection_;
  std::optional<DeviceProperties> shown_;
};

// Where the session bus is, without starting one: the address in
// DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus when it is a socket;
// "" when there is none.
std::string session_bus_address();

}  // namespace mt
