#include "monitor/tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "common/language_module.h"
#include "common/settings_record.h"
#include "platform/qt/qt_text.h"
#include "platform/text.h"

namespace mt {

namespace {

QPixmap draw_mouse(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal s = size / 32.0;
  // Body: a rounded shell, darker towards the palm.
  QRectF body(7 * s, 2 * s, 18 * s, 28 * s);
  QLinearGradient shade(body.topLeft(), body.bottomLeft());
  shade.setColorAt(0, QColor(70, 70, 78));
  shade.setColorAt(1, QColor(25, 25, 30));
  p.setPen(QPen(QColor(200, 30, 40), 1.5 * s));
  p.setBrush(shade);
  p.drawRoundedRect(body, 9 * s, 9 * s);
  // The split between the two buttons and the wheel.
  p.setPen(QPen(QColor(200, 30, 40), 1.2 * s));
  p.drawLine(QPointF(16 * s, 2.5 * s), QPointF(16 * s, 13 * s));
  p.drawLine(QPointF(7.5 * s, 13 * s), QPointF(24.5 * s, 13 * s));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 50, 60));
  p.drawRoundedRect(QRectF(14.5 * s, 5 * s, 3 * s, 6 * s), 1.5 * s, 1.5 * s);
  return pixmap;
}

}  // namespace

std::u16string tray_tip_text(std::u16string_view text) {
  if (text.size() <= kTrayTipUnits) return std::u16string(text);
  std::size_t n = kTrayTipUnits;
  // The last kept unit must not be the first half of a pair.
  if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return std::u16string(text.substr(0, n));
}

std::u16string tray_tip(const LanguageModule& texts, bool connected, int profile, std::u16string_view profile_name) {
  std::u16string tip = texts.text(1004);
  std::u16string state;
  if (!connected) {
    state = texts.text(313);
  } else if (profile >= 0 && profile < kProfileCount) {
    // %1 and %2 each once, left to right; what they bring in is not read again.
    const std::u16string format = texts.text(312);
    const std::u16string args[] = {platform::to_u16(profile + 1), std::u16string(profile_name)};
    std::size_t from = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
      if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u'1' || format[i + 1] == u'2')) {
        state.append(format, from, i - from);
        state.append(args[format[i + 1] - u'1']);
        from = ++i + 1;
      }
    }
    state.append(format, from);
  }
  if (!state.empty()) tip += (tip.empty() ? u"" : u"\n") + state;
  return tray_tip_text(tip);
}

QIcon mouse_icon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(draw_mouse(size));
  return icon;
}

TrayIcon::TrayIcon(Handlers handlers) : handlers_(std::move(handlers)) {}

TrayIcon::~TrayIcon() { remove(); }

bool TrayIcon::available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool TrayIcon::add(const Texts& texts, platform::TrayHost host) {
  if (icon_) return true;
  if (host == platform::TrayHost::none || !available()) return false;

  menu_ = std::make_unique<QMenu>();
  QAction* open = open_ = menu_->addAction(platform::to_qstring(texts.open_item));
  menu_->addSeparator();
  QAction* exit = exit_ = menu_->addAction(platform::to_qstring(texts.exit_item));
  menu_->setDefaultAction(open);
  QObject::connect(menu_.get(), &QMenu::aboutToShow, [this] {
    if (handlers_.menu_opening) handlers_.menu_opening();
  });
  const int open_id = texts.open_id;
  const int exit_id = texts.exit_id;
  QObject::connect(open, &QAction::triggered, [this, open_id] {
    if (handlers_.command) handlers_.command(open_id);
  });
  QObject::connect(exit, &QAction::triggered, [this, exit_id] {
    if (handlers_.command) handlers_.command(exit_id);
  });

  icon_ = std::make_unique<QSystemTrayIcon>(mouse_icon());
  icon_->setToolTip(platform::to_qstring(tray_tip_text(texts.tip)));
  icon_->setContextMenu(menu_.get());
  // A StatusNotifierItem host's Activate comes as a Trigger and has no
  // double click: it runs the default item, as the double click does on X11.
  const bool activate_runs_default = host == platform::TrayHost::status_notifier;
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, [this, activate_runs_default, open_id](
                                                                  QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger && activate_runs_default) {
      if (handlers_.command) handlers_.command(open_id);
      return;
    }
    if (reason == QSystemTrayIcon::Trigger && handlers_.left_click) handlers_.left_click();
    if (reason == QSystemTrayIcon::DoubleClick && handlers_.double_click) handlers_.double_click();
  });
  icon_->show();
  return true;
}

void TrayIcon::remove() {
  if (icon_) icon_->hide();
  icon_.reset();
  menu_.reset();
  open_ = exit_ = nullptr;
}

void TrayIcon::set_texts(const Texts& texts) {
  if (!icon_) return;
  open_->setText(platform::to_qstring(texts.open_item));
  exit_->setText(platform::to_qstring(texts.exit_item));
  icon_->setToolTip(platform::to_qstring(tray_tip_text(texts.tip)));
}

}  // namespace mt
