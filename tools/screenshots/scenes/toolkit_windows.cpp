// The toolkit's own windows in the suite's look: the file dialog an export
// opens (at its first size, on the program folder) and a menu like the
// notification icon's.
#include <QFileDialog>
#include <QMenu>

#include "platform/qt/widgets/dark_look.h"
#include "tools/screenshots/screenshot_scene.h"

MT_SCREENSHOT_SCENE(toolkit_windows) {
  {
    QFileDialog d;
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilter(QStringLiteral("Profile (*.gmp)"));
    d.setDirectory(QString::fromStdString(ctx.program_folder()));
    d.selectFile(QStringLiteral("Profile 2.gmp"));
    platform::fit_file_dialog(d);
    ctx.shoot("file_dialog_export", d);
  }
  for (int lang : shots::kLanguages) {
    const mt::LanguageModule& texts = ctx.language(lang);
    QMenu menu;
    QAction* open = menu.addAction(QString::fromStdU16String(texts.text(1002)));
    menu.setDefaultAction(open);
    menu.addSeparator();
    menu.addAction(QString::fromStdU16String(texts.text(1003)));
    ctx.shoot("tray_menu_" + shots::Context::language_tag(lang), menu);
  }
}
