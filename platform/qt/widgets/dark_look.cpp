#include "platform/qt/widgets/dark_look.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QStyle>
#include <QStyleFactory>

namespace platform {

QPalette dark_palette() {
  // The skin's surface, panel, label grey and red accent.
  const QColor window(0x1b, 0x1d, 0x21);
  const QColor base(0x12, 0x13, 0x16);
  const QColor panel(0x22, 0x25, 0x2a);
  const QColor raised(0x33, 0x37, 0x3e);
  const QColor text(0xdc, 0xdc, 0xdc);
  const QColor muted(0x80, 0x80, 0x80);
  const QColor accent(0xe3, 0x26, 0x2d);

  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, panel);
  p.setColor(QPalette::ToolTipBase, panel);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, muted);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, panel);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, raised.lighter(130));
  p.setColor(QPalette::Midlight, raised);
  p.setColor(QPalette::Mid, panel);
  p.setColor(QPalette::Dark, base);
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0xff, 0x6b, 0x70));
  p.setColor(QPalette::LinkVisited, QColor(0xc8, 0x5a, 0x5e));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, muted);
  p.setColor(QPalette::Disabled, QPalette::Highlight, raised);
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, muted);
  return p;
}

void fit_file_dialog(QFileDialog& dialog) {
  dialog.resize(kFileDialogSize);
  if (auto* tree = dialog.findChild<QTreeView*>()) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // The places on the left ("Computer", the home folder) whole.
  if (auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"))) side->setMinimumWidth(170);
}

void apply_dark_look(QApplication& app) {
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setPalette(dark_palette());
}

}  // namespace platform
