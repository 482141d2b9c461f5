// A dialog that blocks the rest of the program stays in front of it. Where
// the window manager keeps a dialog over its parent (X11) nothing changes;
// a compositor that raises whatever window is clicked (sway and the other
// tiling ones float dialogs and raise the one activated) would otherwise
// put the blocked window over its dialog, which then waits unseen for an
// answer. One call after the QApplication is made:
//
//   QApplication qt(argc, argv);
//   platform::keep_modal_in_front(qt);
//
// From then on, a window that the active modal dialog blocks and that
// becomes the focus window hands the activation on to the dialog (raised,
// and activated through the compositor where it asks for that).
#pragma once

class QApplication;
class QWidget;
class QWindow;

namespace platform {

void keep_modal_in_front(QApplication& app);

// The rule on its own: the window `activated`, with `modal` the active modal
// widget (nullptr when none), is blocked by it and must hand on. Windows of
// the dialog itself and those opened over it (menus, its own dialogs, whose
// parent chain leads to it) are not blocked.
bool blocked_by_modal(const QWindow* activated, const QWidget* modal);

}  // namespace platform
