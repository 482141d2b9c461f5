// The toolkit's own windows (file dialogs, the tray icon's menu, message
// boxes, tool tips) in the suite's dark look, so that they do not flash
// light over the skinned windows. One call after the QApplication is made:
// the Fusion style (the same on every desktop, unlike the platform theme's
// light one) with a dark palette. Skinned windows paint themselves and are
// not touched.
#pragma once

#include <QPalette>
#include <QSize>

class QApplication;
class QFileDialog;

namespace platform {

// The palette on its own (tests and windows made before the application).
QPalette dark_palette();

void apply_dark_look(QApplication& app);

// A file dialog's first size: wide enough for the name, size, type and date
// columns without cutting them.
inline constexpr QSize kFileDialogSize{900, 560};

// Sizes Qt's own (non-native) file dialog: kFileDialogSize, the size, type
// and date columns as wide as their contents, the name column taking the
// rest, and the side bar wide enough for its places.
void fit_file_dialog(QFileDialog& dialog);

}  // namespace platform
