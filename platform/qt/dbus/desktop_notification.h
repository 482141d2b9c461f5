// A desktop notification of the session's notification server
// (org.freedesktop.Notifications): each show() replaces the notice this
// object showed before, so a row of changes leaves one notice on the screen,
// not a pile. Calls never wait for the server: a show() while the server
// has not yet answered the last one is sent once it has (only the newest
// waits), so it still replaces it.
//
//   platform::DesktopNotification notice(QStringLiteral("Morvath T60R"));
//   if (notice.available()) notice.show(QStringLiteral("morvath-t60r"), QStringLiteral("Profile 2"), name, 1500);
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

class DesktopNotification : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotification(QString app_name, QDBusConnection bus = QDBusConnection::sessionBus());

  // The bus is there and a notification server owns its name.
  bool available() const;
  // `icon`: an icon name of the theme; `timeout_ms` < 0: the server's own.
  void show(const QString& icon, const QString& summary, const QString& body, int timeout_ms);
  // The server's id of the notice shown last (0 before the first answer).
  std::uint32_t last_id() const { return last_id_; }

 signals:
  // The server answered a show(): with the notice's id, or 0 on an error.
  void answered(std::uint32_t id);

 private:
  struct Notice {
    QString icon, summary, body;
    int timeout_ms = -1;
  };
  void send(const Notice& n);

  QString app_name_;
  QDBusConnection bus_;
  std::uint32_t last_id_ = 0;
  bool in_flight_ = false;
  std::optional<Notice> waiting_;
};

}  // namespace platform
