// A plain window for the desktop lanes: `test-window <app id> [title]` shows
// one window whose Wayland app id (or X11 class, through xcb) is the given
// one, and runs until it is ended. Under QT_QPA_PLATFORM=wayland it is a
// native Wayland client.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>

namespace {

class PlainWindow final : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() < 2 || args[1].isEmpty()) {
    std::fprintf(stderr, "usage: test-window <app id> [title]\n");
    return 2;
  }
  QGuiApplication::setDesktopFileName(args[1]);
  PlainWindow window;
  window.setTitle(args.value(2, args[1]));
  window.resize(320, 200);
  window.show();
  return app.exec();
}
