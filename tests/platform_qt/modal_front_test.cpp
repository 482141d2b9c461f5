// A dialog that blocks the program keeps the focus: the windows it blocks
// hand an activation on to it, its own windows do not.
#include "platform/qt/widgets/modal_front.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct Windows {
  QWidget main;
  QDialog dialog{&main};
  QWidget over_dialog{&dialog, Qt::Tool};  // a window of the dialog's own

  Windows() {
    main.resize(200, 100);
    main.show();
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    over_dialog.show();
  }
};

TEST(ModalInFront, OnlyTheWindowsTheDialogBlocksHandOn) {
  Windows w;
  ASSERT_EQ(QApplication::activeModalWidget(), &w.dialog);
  EXPECT_TRUE(platform::blocked_by_modal(w.main.windowHandle(), &w.dialog));
  EXPECT_FALSE(platform::blocked_by_modal(w.dialog.windowHandle(), &w.dialog));
  EXPECT_FALSE(platform::blocked_by_modal(w.over_dialog.windowHandle(), &w.dialog));
  EXPECT_FALSE(platform::blocked_by_modal(w.main.windowHandle(), nullptr));
  EXPECT_FALSE(platform::blocked_by_modal(nullptr, &w.dialog));
  w.dialog.hide();
  EXPECT_FALSE(platform::blocked_by_modal(w.main.windowHandle(), &w.dialog));
}

TEST(ModalInFront, ABlockedWindowGivenTheFocusHandsItToTheDialog) {
  platform::keep_modal_in_front(*qApp);
  Windows w;
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.over_dialog.windowHandle() ||
                                           QGuiApplication::focusWindow() == w.dialog.windowHandle(); }));
  // As a compositor does when the blocked window is clicked.
  w.main.windowHandle()->requestActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.dialog.windowHandle(); }))
      << "focus on " << (QGuiApplication::focusWindow() ? qPrintable(QGuiApplication::focusWindow()->objectName()) : "none");
  // Without a dialog the window keeps it.
  w.dialog.hide();
  w.over_dialog.hide();
  w.main.windowHandle()->requestActivate();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w.main.windowHandle(); }));
}

}  // namespace
