// CHomeDlg: the home panel of the main window. One button without a caption
// (its label, text 327, is painted under it at layout::kHomeGuideLabel; its
// tooltip is text 328) that opens the user guide shipped in the program folder,
// "<program folder>doc/index.html", in the desktop's default browser (through
// xdg-open, never a shell). When the guide cannot be opened, a message
// (titled 250) says why and where the guide is: 320 the guide file is not
// there, 321 no xdg-open (or it cannot be started), 322 xdg-open ran and
// failed (%1 the guide's path, %2 its exit status). The opener is watched
// without blocking the window; its report comes through the event loop.
//
// Under it, a short table says what serves each desktop capability on this
// session (option/logic/desktop_status.h), as Monitor reports it over the
// session bus: read each time the panel is shown, and again while it is shown
// when Monitor says it changed. Without Monitor there is no table.
//
// Skin: "Skin_Update.ini", form 2: pictures named in SCREEN, the button at
// key 1 of BUTTONPOS, the table's area at key 2 (none: no table). The panel
// paints its background, the label and the table.
#pragma once

#include <QString>

#include <functional>
#include <string>

#include "option/logic/desktop_status.h"
#include "option/option_host.h"
#include "option/skin/skinned_window.h"
#include "platform/document_opener.h"

namespace mt {

class CBitmapBtn;
class DesktopSupportReader;

// Opens a document and reports once how it went (platform::OpenerStatus:
// never `running`), on the UI thread, possibly before open() returns.
class GuideOpener {
 public:
  using Done = std::function<void(platform::OpenerStatus status, int code)>;
  virtual ~GuideOpener() = default;
  virtual void open(const std::string& path, Done done) = 0;
};

// The desktop's: platform::start_opening, the report read when its pipe
// becomes readable. A report still outstanding when the opener object goes is
// dropped (the opener itself runs on).
class DesktopGuideOpener final : public QObject, public GuideOpener {
  Q_OBJECT

 public:
  using QObject::QObject;
  void open(const std::string& path, Done done) override;
};

class CHomeDlg final : public CSkinPanel, public OptionPage {
  Q_OBJECT

 public:
  static constexpr int kGuideButtonKey = 1;
  static constexpr int kDesktopStatusKey = 2;

  CHomeDlg(OptionHost& host, QWidget* parent);

  void refresh() override {}
  void load_texts() override;

  CBitmapBtn* guide_button() const { return button_; }
  // "<program folder>doc/index.html".
  std::string guide_path() const;
  // Tests script the opener; the program uses the desktop's.
  void set_opener(GuideOpener* opener) { opener_ = opener ? opener : own_opener_; }
  // The message for an opener's report; empty when there is nothing to say.
  static QString message_for(const LanguageModule& language, platform::OpenerStatus status, int code,
                             const std::string& path);

  // The table shown, and where (key 2).
  const DesktopStatusTable& desktop_status() const { return status_; }
  QRect desktop_status_rect() const { return status_rect_; }
  // Shows this report instead of Monitor's from now on (tests, screenshots):
  // the panel no longer asks the bus.
  void show_desktop_support(const DesktopSupportEntries& entries);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void read_desktop_support();
  void take_desktop_support(DesktopSupportEntries entries);
  void paint_desktop_status(QPainter& painter);
  void open_guide();
  void paint_surface(QPainter& painter) override;
  void report(platform::OpenerStatus status, int code);

  OptionHost& host_;
  CBitmapBtn* button_ = nullptr;
  QString label_;
  DesktopGuideOpener* own_opener_ = nullptr;
  GuideOpener* opener_ = nullptr;
  QRect status_rect_;
  DesktopSupportEntries support_;
  DesktopStatusTable status_;
  DesktopSupportReader* reader_ = nullptr;  // null once a caller gave the report
};

}  // namespace mt
