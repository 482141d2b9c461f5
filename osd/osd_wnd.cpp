#include "osd/osd_wnd.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/language_choice.h"
#include "common/product.h"
#include "common/profile_names.h"
#include "option/logic/text_layout.h"
#include "option/skin/skin_look.h"
#include "osd/osd_sources.h"
#include "platform/qt/qt_text.h"
#include "platform/text.h"
#include "platform/window_messages.h"
#ifdef MT_HAVE_PLATFORM_QT_DBUS
#include "platform/qt/dbus/desktop_notification.h"
#endif
#ifdef MT_HAVE_PLATFORM_WAYLAND
#include "platform/wayland/layer_panel.h"
#else
namespace platform {
// Without Wayland's client library there is no layer shell to ask.
class LayerPanel {};
}  // namespace platform
#endif

namespace mt {

namespace {

// The icon the package installs into the theme (hicolor).
constexpr char kNoticeIcon[] = "morvath-t60r";

// The panel's size when the skin has no picture for it.
constexpr int kPanelWidth = 320;
constexpr int kPanelHeight = 96;

QRect to_qrect(const layout::Box& b) { return QRect(b.left, b.top, b.width(), b.height()); }

// Names and messages come from files and other programs: line breaks, tabs
// and other control characters are shown as blanks.
QString one_line(std::u16string_view text) {
  QString s = platform::to_qstring(text);
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      c = QChar(u' ');
  return s;
}

Qt::WindowFlags panel_flags() {
  Qt::WindowFlags f = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                      Qt::WindowTransparentForInput;
  // On X11 a tool-tip window is one the window manager leaves alone: no
  // frame, no task-bar entry, never the focus, placed where it is put.
  // Wayland gives such windows only to a parent; there the panel is a small
  // tool window that the compositor places.
  f |= QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? Qt::Tool : Qt::ToolTip;
  return f;
}

}  // namespace

QString fit_line(const QString& text, const QFont& font, int width) {
  return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QStringList message_lines(const QString& text, const QFont& font, const QSize& box) {
  const QFontMetrics fm(font);
  const int max_lines = std::max(1, box.height() / std::max(1, fm.lineSpacing()));
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(box.width());
    if (lines.size() + 1 == max_lines) {
      lines << fm.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, box.width());
      break;
    }
    // A word longer than the box is cut by the layout at the box's edge.
    lines << fit_line(text.mid(line.textStart(), line.textLength()).trimmed(), font, box.width());
  }
  layout.endLayout();
  return lines;
}

COsdWnd::COsdWnd(Setup setup)
    : QWidget(nullptr, panel_flags()),
      setup_(std::move(setup)),
      skin_(SkinFolder::skins_path(setup_.program_folder)),
      fade_by_painting_(QGuiApplication::platformName() != QLatin1String("xcb")) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Outside the mask the panel paints nothing: its corners are see-through
  // wherever windows are composed; the mask is its X shape as well.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  // The X window's own name, so the panel is easy to find on the display.
  setWindowTitle(QString::fromLatin1(OSD_WINDOW_TITLE));
  setFixedSize(kPanelWidth, kPanelHeight);
  hold_.setSingleShot(true);
  connect(&hold_, &QTimer::timeout, this, [this] { fade_out(); });
  fade_.setDuration(kOsdFadeMs);
  fade_.setStartValue(1.0);
  fade_.setEndValue(0.0);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { set_fade_level(v.toReal()); });
  connect(&fade_, &QVariantAnimation::finished, this, [this] { faded(); });
}

COsdWnd::~COsdWnd() {
  on_destroyed = nullptr;
  destroy();
}

platform::EndpointError COsdWnd::create() {
  if (window_.exists()) return platform::EndpointError::none;
  // Written before the window is there to be seen, so a Monitor started
  // once the display runs reads it at its start.
  const bool fresh = store_default_config(setup_.settings_folder);
  const platform::EndpointError e =
      window_.create(OSD_WINDOW_TITLE, [this](const platform::WindowMessage& m) { return window_proc(m); });
  if (e != platform::EndpointError::none) return e;
  if (fresh) std::fprintf(stderr, "osd: no settings stored yet: the defaults are in config.ini now\n");
  config_ = stored_config(setup_.settings_folder);
  open_layer_panel();
  std::fprintf(stderr, "osd: started, %s\n", describe(config_).c_str());
  return e;
}

void COsdWnd::destroy() {
  if (!window_.exists()) return;
  hold_.stop();
  fade_.stop();
  hide();
  close_layer_panel();
  window_.close();
  std::fprintf(stderr, "osd: ended\n");
  if (on_destroyed) on_destroyed();
}

std::intptr_t COsdWnd::window_proc(const platform::WindowMessage& m) {
  switch (m.msg) {
    case WM_OSD_SHOW:
      show_request(m.wparam, m.lparam);
      break;
    case WM_OSD_CONFIG:
      config_ = osd_config_of_lparam(m.lparam);
      std::fprintf(stderr, "osd: settings %s\n", describe(config_).c_str());
      if (!config_.enabled && panel_up()) {
        hold_.stop();
        fade_.stop();
        faded();
      }
      break;
    case platform::WM_CLOSE:
      window_.close_later([this] { destroy(); });
      break;
    default:
      break;
  }
  return 0;
}

const LanguageModule& COsdWnd::language() {
  // The suite's language: the one last chosen in the settings window's menu,
  // else the session's, so a switch there shows here from the next change on.
  const int id = language_in_use(setup_.settings_folder);
  if (!language_loaded_ || id != language_id_) {
    language_.load_for_language(setup_.program_folder, id);
    language_id_ = id;
    language_loaded_ = true;
  }
  return language_;
}

void COsdWnd::show_request(std::uintptr_t wparam, std::intptr_t lparam) {
  const OsdRequest r = osd_request(wparam, lparam);
  if (r.kind == OsdRequest::Kind::none) {
    std::fprintf(stderr, "osd: nothing to show for wParam %zu, lParam 0x%llx\n", static_cast<std::size_t>(wparam),
                 static_cast<unsigned long long>(static_cast<std::uintptr_t>(lparam)));
    return;
  }
  if (!config_.enabled) {
    std::fprintf(stderr, "osd: off by its settings, nothing shown\n");
    return;
  }
  if (r.kind == OsdRequest::Kind::profile) {
    const std::u16string pattern = language().text(kOsdProfileTextId);
    const std::u16string name =
        shown_profile_name(profile_name(r.profile, setup_.settings_folder), pattern, r.profile + 1);
    show_content(profile_content(r.profile, pattern, name));
    std::fprintf(stderr, "osd: shown profile %d \"%s\"\n", r.profile + 1, platform::utf16_to_utf8(name).c_str());
    return;
  }
  const std::u16string text = stored_message(setup_.settings_folder);
  if (text.empty()) {
    std::fprintf(stderr, "osd: no message stored, nothing shown\n");
    return;
  }
  show_content(message_content(text));
  std::fprintf(stderr, "osd: shown message (%zu units)\n", text.size());
}

void COsdWnd::load_look() {
  if (look_loaded_) return;
  look_loaded_ = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) skin_.set_device_pixel_ratio(screen->devicePixelRatio());
  SkinPictureNames names;
  names.mask = "osd_mask.bmp";
  names.normal = "osd_normal.jpg";
  const SkinPictureSet look = skin_.window_pictures(names);
  picture_ = look.normal;
  if (!look.size.isEmpty()) setFixedSize(look.size);
  mask_ = look.mask;
  if (!mask_.isEmpty()) setMask(mask_);
}

void COsdWnd::set_fade_level(qreal level) {
  // Wayland has no window opacity for a client to set: there the panel
  // paints its own alpha. X11 keeps the window's opacity, which a desktop
  // without a compositor ignores, so the panel stays whole until it goes.
  if (fade_by_painting_) {
    fade_level_ = level;
    if (layer_up_)
      present_on_layer();
    else
      update();
  } else {
    setWindowOpacity(level);
  }
}

void COsdWnd::show_content(const OsdContent& content) {
  content_ = content;
#ifdef MT_HAVE_PLATFORM_QT_DBUS
  if (setup_.notice) {
    // A name or message is one line of text here as on the panel.
    setup_.notice->show(QString::fromLatin1(kNoticeIcon), one_line(content.line1), one_line(content.line2),
                        config_.display_ms);
    return;
  }
#endif
  load_look();
  fade_.stop();
  set_fade_level(1.0);
  if (layer_) {
    if (present_on_layer()) {
      hold_.start(config_.display_ms);
      return;
    }
    // The compositor refused it or went away: a window of its own from now on.
    std::fprintf(stderr, "osd: the layer-shell panel failed, a window from now on\n");
    close_layer_panel();
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const OsdPoint at =
        osd_top_left({area.x(), area.y(), area.width(), area.height()}, width(), height(), config_.place);
    move(at.x, at.y);
  }
  show();
  raise();
  update();
  hold_.start(config_.display_ms);
}

void COsdWnd::fade_out() { fade_.start(); }

void COsdWnd::faded() {
  hide();
#ifdef MT_HAVE_PLATFORM_WAYLAND
  if (layer_) layer_->hide();
#endif
  layer_up_ = false;
  set_fade_level(1.0);
  std::fprintf(stderr, "osd: hidden\n");
}

bool COsdWnd::panel_up() const { return layer_ ? layer_up_ : isVisible(); }

void COsdWnd::open_layer_panel() {
#ifdef MT_HAVE_PLATFORM_WAYLAND
  std::string display = setup_.wayland_display;
  if (display.empty() && !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  auto panel = std::make_unique<platform::LayerPanel>(display.empty() ? nullptr : display.c_str());
  if (!panel->available()) {
    std::fprintf(stderr, "osd: the compositor has no layer shell: the panel is a window\n");
    return;
  }
  layer_ = std::move(panel);
  layer_events_ = new QSocketNotifier(layer_->fd(), QSocketNotifier::Read, this);
  connect(layer_events_, &QSocketNotifier::activated, this, [this] {
    if (!layer_) return;
    if (!layer_->dispatch()) {
      std::fprintf(stderr, "osd: the compositor went away\n");
      close_layer_panel();
    } else if (layer_up_ && !layer_->shown()) {
      // Taken away by the compositor: the next change comes on a new surface.
      hold_.stop();
      fade_.stop();
      layer_up_ = false;
    }
  });
  std::fprintf(stderr, "osd: the panel is a layer-shell surface\n");
#endif
}

bool COsdWnd::present_on_layer() {
#ifdef MT_HAVE_PLATFORM_WAYLAND
  if (!layer_) return false;
  // On a dense output (a scale of 1.5 is asked for as 2) the panel is drawn
  // at the output's scale, so its double-size picture shows as it is.
  int scale = 1;
  if (QScreen* screen = QGuiApplication::primaryScreen())
    if (layer_->takes_scale()) scale = std::max(1, static_cast<int>(std::ceil(screen->devicePixelRatio())));
  QImage frame(size() * scale, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(scale);
  frame.fill(Qt::transparent);
  render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
  const bool ok = layer_->show(reinterpret_cast<const std::uint32_t*>(frame.constBits()), frame.width(),
                               frame.height(), {osd_edges(config_.place), kOsdScreenMargin}, scale);
  layer_up_ = ok;
  return ok;
#else
  return false;
#endif
}

void COsdWnd::close_layer_panel() {
  // Possibly called from the notifier's own signal: it goes once that is over.
  if (layer_events_) {
    layer_events_->setEnabled(false);
    layer_events_->deleteLater();
  }
  layer_events_ = nullptr;
  layer_.reset();
  layer_up_ = false;
}

void COsdWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (!mask_.isEmpty()) p.setClipRegion(mask_);
  p.setOpacity(fade_level_);
  if (!picture_.isNull())
    p.drawImage(QPoint(0, 0), picture_);
  else
    look::paint_fallback_surface(p, rect());

  const QColor bright(look::rgb_of_colorref(look::kCaptionNormal));
  const QColor label(look::kLabel);
  p.setPen(bright);
  p.setFont(look::design_font("Arial", layout::kOsdNumberPx, 700));
  p.drawText(to_qrect(layout::kOsdNumber), Qt::AlignCenter, platform::to_qstring(content_.badge));

  const int single = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  if (content_.kind == OsdContent::Kind::profile) {
    const QFont first = look::design_font("Arial", layout::kOsdLine1Px);
    const QRect box1 = to_qrect(layout::kOsdLine1);
    p.setPen(label);
    p.setFont(first);
    p.drawText(box1, single, fit_line(one_line(content_.line1), first, box1.width()));
    const QFont second = look::design_font("Arial", layout::kOsdLine2Px, 700);
    const QRect box2 = to_qrect(layout::kOsdLine2);
    p.setPen(bright);
    p.setFont(second);
    p.drawText(box2, single, fit_line(one_line(content_.line2), second, box2.width()));
    return;
  }
  const QFont font = look::design_font("Arial", layout::kOsdMessagePx);
  const QRect box = to_qrect(layout::kOsdMessage);
  const QStringList lines = message_lines(one_line(content_.line1), font, box.size());
  const int spacing = QFontMetrics(font).lineSpacing();
  int y = box.top() + (box.height() - static_cast<int>(lines.size()) * spacing) / 2;
  p.setPen(bright);
  p.setFont(font);
  for (const QString& line : lines) {
    p.drawText(QRect(box.left(), y, box.width(), spacing), single, line);
    y += spacing;
  }
}

}  // namespace mt
