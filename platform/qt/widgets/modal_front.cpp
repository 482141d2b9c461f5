#include "platform/qt/widgets/modal_front.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

bool blocked_by_modal(const QWindow* activated, const QWidget* modal) {
  if (!activated || !modal || !modal->isVisible()) return false;
  const QWindow* dialog = modal->windowHandle();
  if (!dialog) return false;
  for (const QWindow* w = activated; w; w = w->transientParent())
    if (w == dialog) return false;
  return true;
}

void keep_modal_in_front(QApplication& app) {
  QObject::connect(&app, &QGuiApplication::focusWindowChanged, &app, [](QWindow* activated) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!blocked_by_modal(activated, modal)) return;
    // Once the compositor's activation has been handled: raised and asked
    // to be the active window again.
    QPointer<QWidget> dialog(modal);
    QTimer::singleShot(0, modal, [dialog] {
      if (!dialog || !dialog->isVisible()) return;
      dialog->raise();
      dialog->activateWindow();
    });
  });
}

}  // namespace platform
