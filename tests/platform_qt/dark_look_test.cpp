#include "platform/qt/widgets/dark_look.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Every pair the toolkit's windows draw text with is dark underneath and
// readable, in the file dialog and the tray icon's menu alike.
TEST(DarkLook, ToolkitWindowsAreDarkAndReadable) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QMenu menu;
  menu.addAction(QStringLiteral("Open Settings"));
  for (QWidget* w : {static_cast<QWidget*>(&dialog), static_cast<QWidget*>(&menu)}) {
    SCOPED_TRACE(w->metaObject()->className());
    const QPalette& p = w->palette();
    const struct {
      QPalette::ColorRole back, fore;
    } pairs[] = {{QPalette::Window, QPalette::WindowText},
                 {QPalette::Base, QPalette::Text},
                 {QPalette::Button, QPalette::ButtonText},
                 {QPalette::Highlight, QPalette::HighlightedText},
                 {QPalette::ToolTipBase, QPalette::ToolTipText}};
    for (const auto& pair : pairs) {
      EXPECT_LT(luminance(p.color(QPalette::Active, pair.back)), 0.2) << pair.back;
      EXPECT_GE(contrast(p.color(QPalette::Active, pair.back), p.color(QPalette::Active, pair.fore)), 4.5)
          << pair.back;
    }
    // Greyed text stays legible, and tells itself apart from live text.
    EXPECT_GE(contrast(p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Disabled, QPalette::Text)), 3.0);
    EXPECT_NE(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text));
  }
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
}

TEST(DarkLook, FileDialogColumnsAreNotCut) {
  // A folder with a long name and a file, so every column has contents.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QDir(dir.path()).mkdir(QStringLiteral("A folder with a rather long name for the column"));
  QFile f(dir.filePath(QStringLiteral("Profile 2.gmp")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();

  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(dir.path());
  platform::fit_file_dialog(dialog);
  dialog.show();
  auto* tree = dialog.findChild<QTreeView*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) == 2; }, 10000));
  QApplication::processEvents();
  EXPECT_GE(dialog.width(), platform::kFileDialogSize.width());
  // Every column holds its heading, and the size, type and date columns
  // each of their entries whole (the name column takes the rest).
  QHeaderView* header = tree->header();
  const QFontMetrics fm(tree->font());
  for (int c = 0; c < header->count(); ++c) {
    if (header->isSectionHidden(c)) continue;
    SCOPED_TRACE(tree->model()->headerData(c, Qt::Horizontal).toString().toStdString());
    EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
    for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row) {
      const QModelIndex i = tree->model()->index(row, c, tree->rootIndex());
      // The item's text margins, 3 pixels each side, and in the name column
      // its icon and the gap after it.
      const int icon = c == 0 ? tree->iconSize().width() + 4 : 0;
      EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(i.data().toString()) + icon + 6)
          << i.data().toString().toStdString();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  platform::apply_dark_look(app);
  return RUN_ALL_TESTS();
}
