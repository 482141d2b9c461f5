#include "option/home_dlg.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QSocketNotifier>

#include <unistd.h>

#include <algorithm>

#include "common/language_module.h"
#include "option/desktop_support_reader.h"
#include "option/logic/text_layout.h"
#include "option/message_dialogs.h"
#include "option/painted_text.h"
#include "option/skin/bitmap_btn.h"
#include "option/skin/skin_folder.h"
#include "option/skin/skin_look.h"

namespace mt {
namespace {

constexpr char kDescription[] = "Skin_Update.ini";
constexpr char kGuide[] = "doc/index.html";
constexpr int kTextWarning = 250;
constexpr int kTextGuideMissing = 320;
constexpr int kTextNoOpener = 321;
constexpr int kTextOpenerFailed = 322;
constexpr int kTextGuideLabel = 327;
constexpr int kTextGuideTip = 328;

// %1 and %2 filled in one pass, so a path holding "%2" stays as it is.
QString fill(const QString& text, const QString& one, const QString& two) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
      out += text[i + 1] == u'1' ? one : two;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One outstanding report: owns the pipe until it has been read.
class ReportWatch final : public QObject {
 public:
  ReportWatch(int fd, GuideOpener::Done done, QObject* parent)
      : QObject(parent), fd_(fd), done_(std::move(done)), notifier_(fd, QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] {
      notifier_.setEnabled(false);
      const platform::OpenerReport r = platform::read_opener_report(fd_);
      fd_ = -1;
      GuideOpener::Done done = std::move(done_);
      deleteLater();
      done(r.status, r.code);
    });
  }
  ~ReportWatch() override {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_;
  GuideOpener::Done done_;
  QSocketNotifier notifier_;
};

}  // namespace

void DesktopGuideOpener::open(const std::string& path, Done done) {
  const platform::OpenerStart s = platform::start_opening(path);
  if (s.status != platform::OpenerStatus::running) {
    done(s.status, s.code);
    return;
  }
  new ReportWatch(s.report_fd, std::move(done), this);
}

CHomeDlg::CHomeDlg(OptionHost& host, QWidget* parent) : CSkinPanel(parent, QSize(720, 470)), host_(host) {
  SkinFolder& skin = host_.skin();
  const SkinDescription description = skin.description(kDescription, SkinDescription::kButtonPos);
  const SkinPictureNames names = description.screen_pictures();
  set_skin(skin.window_pictures(names));

  const QRect r = look::to_rect(description.placement(kGuideButtonKey));
  button_ = new CBitmapBtn(this, kGuideButtonKey);
  button_->setGeometry(r);
  button_->set_pictures(cuts(r));
  if (r.isEmpty()) button_->hide();
  connect(button_, &CBitmapBtn::command, this, &CHomeDlg::open_guide);
  status_rect_ = look::to_rect(description.placement(kDesktopStatusKey));
  reader_ = new DesktopSupportReader(this);
  connect(reader_, &DesktopSupportReader::changed, this, [this] {
    if (isVisible()) read_desktop_support();
  });
  own_opener_ = new DesktopGuideOpener(this);
  opener_ = own_opener_;
  load_texts();

  release_state_pictures();
  for (const std::string& n : {names.over, names.down, names.disable})
    if (!n.empty() && n != names.normal) skin.release(n);
}

void CHomeDlg::load_texts() {
  label_ = QString::fromStdU16String(host_.language().text(kTextGuideLabel));
  button_->setToolTip(QString::fromStdU16String(host_.language().text(kTextGuideTip)));
  status_ = desktop_status_table(support_, texts_of(host_.language()));
  update();
}

void CHomeDlg::showEvent(QShowEvent* event) {
  CSkinPanel::showEvent(event);
  // Monitor's report may have changed while the panel was hidden.
  read_desktop_support();
}

void CHomeDlg::read_desktop_support() {
  if (!reader_ || status_rect_.isEmpty()) return;
  QPointer<CHomeDlg> self(this);
  reader_->read([self](DesktopSupportEntries entries) {
    if (self) self->take_desktop_support(std::move(entries));
  });
}

void CHomeDlg::show_desktop_support(const DesktopSupportEntries& entries) {
  delete reader_;  // an answer still on its way is dropped with it
  reader_ = nullptr;
  take_desktop_support(entries);
}

void CHomeDlg::take_desktop_support(DesktopSupportEntries entries) {
  support_ = std::move(entries);
  status_ = desktop_status_table(support_, texts_of(host_.language()));
  update();
}

void CHomeDlg::paint_surface(QPainter& p) {
  paint_desktop_status(p);
  if (button_->isHidden()) return;
  paint_box_text(p, layout::kHomeGuideLabel, label_, look::design_font(QStringLiteral("Arial"), layout::kHomeGuideLabelPx),
                 QColor(look::kLabel), Qt::AlignHCenter, TextDown::centred, false);
}

// A heading line, then a line per capability: its name, and right of the
// widest name the backend (grey where none serves it). A name longer than
// its column ends in "…"; lines that do not fit are left out.
void CHomeDlg::paint_desktop_status(QPainter& p) {
  if (status_.rows.empty() || status_rect_.isEmpty()) return;
  const QRect inner = status_rect_.adjusted(layout::kHomeStatusPad, layout::kHomeStatusPad, -layout::kHomeStatusPad,
                                            -layout::kHomeStatusPad);
  const QFont font = look::design_font(QStringLiteral("Arial"), layout::kHomeStatusPx);
  const QFont heading_font = look::design_font(QStringLiteral("Arial"), layout::kHomeStatusPx, 700);
  p.save();
  // Measured as painted, so the widest name is never cut.
  p.setFont(font);
  const QFontMetrics fm = p.fontMetrics();
  const int lines = static_cast<int>(status_.rows.size()) + 1;
  const int line = std::max(fm.height(), inner.height() / lines);
  int name_width = 0;
  for (const DesktopStatusRow& r : status_.rows)
    name_width = std::max(name_width, fm.horizontalAdvance(QString::fromStdU16String(r.capability)) + 1);
  name_width = std::min(name_width, static_cast<int>(inner.width() * layout::kHomeStatusNameShare));
  const int backend_left = inner.left() + name_width + layout::kHomeStatusGap;
  const int backend_width = inner.right() + 1 - backend_left;

  p.setClipRect(inner);
  auto cell = [&](int top, int left, int width, const std::u16string& text, const QFont& f, QRgb colour) {
    p.setFont(f);
    p.setPen(QColor(colour));
    const QString shown = p.fontMetrics().elidedText(QString::fromStdU16String(text), Qt::ElideRight, width);
    p.drawText(QRect(left, top, width, line), Qt::AlignLeft | Qt::AlignVCenter, shown);
  };
  cell(inner.top(), inner.left(), inner.width(), status_.heading, heading_font, look::kLabel);
  int top = inner.top() + line;
  for (const DesktopStatusRow& r : status_.rows) {
    if (top + line > inner.bottom() + 1) break;
    cell(top, inner.left(), name_width, r.capability, font, look::kLabel);
    cell(top, backend_left, backend_width, r.backend, font,
         r.served ? look::rgb_of_colorref(look::kCaptionNormal) : look::rgb_of_colorref(look::kCaptionDisabled));
    top += line;
  }
  p.restore();
}

std::string CHomeDlg::guide_path() const { return host_.program_folder() + kGuide; }

void CHomeDlg::open_guide() {
  QPointer<CHomeDlg> self(this);
  opener_->open(guide_path(), [self](platform::OpenerStatus status, int code) {
    if (self) self->report(status, code);
  });
}

QString CHomeDlg::message_for(const LanguageModule& language, platform::OpenerStatus status, int code,
                              const std::string& path) {
  int id = 0;
  switch (status) {
    case platform::OpenerStatus::no_document:
      id = kTextGuideMissing;
      break;
    case platform::OpenerStatus::no_opener:
    case platform::OpenerStatus::start_failed:
      id = kTextNoOpener;
      break;
    case platform::OpenerStatus::opener_failed:
      id = kTextOpenerFailed;
      break;
    case platform::OpenerStatus::running:
    case platform::OpenerStatus::opened:
    case platform::OpenerStatus::unknown:
      return {};
  }
  return fill(QString::fromStdU16String(language.text(id)), QString::fromStdString(path), QString::number(code));
}

void CHomeDlg::report(platform::OpenerStatus status, int code) {
  const QString text = message_for(host_.language(), status, code, guide_path());
  if (text.isEmpty()) return;
  CMessageDlg warn(this, host_.skin(), host_.language(), kTextWarning, 0, false);
  warn.set_message_text(text);
  host_.dialogs().run(warn);
}

}  // namespace mt
