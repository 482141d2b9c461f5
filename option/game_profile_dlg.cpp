#include "option/game_profile_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

#include "common/language_module.h"
#include "common/settings_record.h"
#include "option/logic/text_layout.h"
#include "option/option_log.h"
#include "option/program_chooser.h"
#include "option/skin/dialog_runner.h"
#include "option/skin/bitmap_btn.h"
#include "option/skin/rgn_button.h"
#include "option/skin/skin_folder.h"
#include "option/skin/skin_look.h"
#include "platform/qt/qt_text.h"

namespace mt {
namespace {

constexpr char kDescription[] = "skin_profile.ini";
constexpr char kMarkerMask[] = "profile_mask.bmp";
constexpr int kMarkerCaptionPx = 20;
constexpr int kButtonCaptionPx = 18;
// The marker's artwork has a lamp at its left and a notch at its right.
constexpr QMargins kMarkerCaptionMargins(22, 0, 40, 0);

constexpr int kFieldCaptionPx = 15;
constexpr int kDesignedMarkers = 3;  // rows with a marker text of their own

constexpr PanelButton kButtons[] = {PanelButton::marker, PanelButton::select, PanelButton::import,
                                    PanelButton::export_, PanelButton::reset, PanelButton::program,
                                    PanelButton::choose};

// The fixed caption of a button; 0 for the markers of rows 4 and 5 (made
// from 1301) and the program fields (the program).
int text_of(PanelControl c) {
  switch (c.button) {
    case PanelButton::marker: return c.row < kDesignedMarkers ? kPanelMarkerTextFirst + c.row : 0;
    case PanelButton::select: return kPanelSelectText;
    case PanelButton::import: return kPanelImportText;
    case PanelButton::export_: return kPanelExportText;
    case PanelButton::reset: return kPanelResetText;
    case PanelButton::choose: return kPanelChooseText;
    case PanelButton::name:
    case PanelButton::program: return 0;
  }
  return 0;
}

QString text_of(const LanguageModule& texts, int id) { return platform::to_qstring(texts.text(id)); }

}  // namespace

CGameProfileDlg::CGameProfileDlg(OptionHost& host, QWidget* parent)
    : CSkinPanel(parent, QSize(720, 470)), host_(host) {
  SkinFolder& skin = host_.skin();
  const SkinDescription description = skin.description(kDescription, SkinDescription::kButtonPos);
  const SkinPictureNames names = description.screen_pictures();
  set_skin(skin.window_pictures(names));
  const QRegion marker_shape = skin.mask(kMarkerMask).region;

  for (PanelButton button : kButtons) {
    for (int row = 0; row < kPanelRows; ++row) {
      const int key = panel_skin_key({button, row});
      const QRect r = look::to_rect(description.placement(key));
      CBitmapBtn* b;
      if (button == PanelButton::program) {
        b = new CBitmapBtn(this, key);
        b->set_caption_font(QStringLiteral("Arial"), kFieldCaptionPx);
        b->set_caption_align(CBitmapBtn::CaptionAlign::left);
        b->set_caption_margins(QMargins(8, 0, 8, 0));
      } else if (button == PanelButton::marker) {
        auto* marker = new CRgnButton(this, key);
        marker->set_region(marker_shape);
        marker->set_caption_font(QStringLiteral("Arial"), kMarkerCaptionPx);
        marker->set_caption_align(CBitmapBtn::CaptionAlign::left);
        marker->set_caption_margins(kMarkerCaptionMargins);
        b = marker;
      } else {
        b = new CBitmapBtn(this, key);
        b->set_caption_font(QStringLiteral("Arial"), kButtonCaptionPx);
      }
      b->setGeometry(r);
      b->set_pictures(cuts(r));
      if (r.isEmpty()) b->hide();
      connect(b, &CBitmapBtn::command, this, [this](int id) { on_button(id); });
      controls_[key] = b;
    }
  }
  for (int row = 0; row < kPanelRows; ++row) {
    const QRect r = look::to_rect(description.placement(panel_skin_key({PanelButton::name, row})));
    auto* field = new QLineEdit(this);
    field->setGeometry(r);
    field->setFrame(false);
    field->setMaxLength(static_cast<int>(kProfileNameUnits));
    field->setFont(look::design_font(QStringLiteral("Arial"), kFieldCaptionPx));
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; color: #f5f5f5; border: none; padding: 0 8px;"
        " selection-background-color: #e3262d; selection-color: white; }"));
    if (r.isEmpty()) field->hide();
    connect(field, &QLineEdit::textEdited, this, [this, row] { take_name(row, false); });
    connect(field, &QLineEdit::editingFinished, this, [this, row] { take_name(row, true); });
    names_[row] = field;
  }
  make_return_setting(look::to_rect(description.placement(kPanelReturnKey)));
  // Every control has its cuts: only the background stays.
  release_state_pictures();
  for (const std::string& n : {names.over, names.down, names.disable})
    if (!n.empty() && n != names.normal) skin.release(n);
  refresh();
}

void CGameProfileDlg::make_return_setting(const QRect& r) {
  // A skin without key 60, or a host that keeps no such setting: nothing.
  if (r.isEmpty() || !host_.return_to()) return;
  const ReturnSettingParts parts = return_setting_parts({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  auto rect_of = [](const PixelRect& p) { return QRect(p.left, p.top, p.width(), p.height()); };
  return_toggle_ = new CBitmapBtn(this, kPanelReturnKey);
  return_toggle_->setGeometry(rect_of(parts.toggle));
  return_toggle_->set_pictures(cuts(rect_of(parts.toggle)));
  return_toggle_->set_caption_font(QStringLiteral("Arial"), kReturnCaptionPx);
  return_toggle_->set_caption_align(CBitmapBtn::CaptionAlign::left);
  return_toggle_->set_caption_margins(QMargins(kReturnCaptionLeft, 0, 4, 0));
  connect(return_toggle_, &CBitmapBtn::command, this, [this] {
    ReturnToProfile& setting = *host_.return_to();
    setting.on = !setting.on;
    option_log("profile panel: return to profile %d %s", setting.profile + 1, setting.on ? "on" : "off");
    show_return_setting();
  });
  for (int row = 0; row < kPanelRows; ++row) {
    auto* b = new CBitmapBtn(this, kPanelReturnKey);
    const QRect nr = rect_of(parts.numbers[static_cast<std::size_t>(row)]);
    b->setGeometry(nr);
    b->set_pictures(cuts(nr));
    b->set_caption_font(QStringLiteral("Arial"), kFieldCaptionPx);
    b->setText(QString::number(row + 1));
    connect(b, &CBitmapBtn::command, this, [this, row] {
      host_.return_to()->profile = row;
      option_log("profile panel: return to profile %d", row + 1);
      show_return_setting();
    });
    return_numbers_[static_cast<std::size_t>(row)] = b;
  }
}

void CGameProfileDlg::show_return_setting() {
  if (!return_toggle_) return;
  const ReturnToProfile& setting = *host_.return_to();
  return_toggle_->set_selected(setting.on);
  for (int row = 0; row < kPanelRows; ++row) {
    CBitmapBtn* b = return_numbers_[static_cast<std::size_t>(row)];
    b->set_selected(row == setting.profile);
    b->setEnabled(setting.on);
  }
}

CBitmapBtn* CGameProfileDlg::return_number(int row) const {
  return row >= 0 && row < kPanelRows ? return_numbers_[static_cast<std::size_t>(row)] : nullptr;
}

CBitmapBtn* CGameProfileDlg::control(int key) const {
  return key >= 0 && key < static_cast<int>(controls_.size()) ? controls_[key] : nullptr;
}

QLineEdit* CGameProfileDlg::name_field(int row) const {
  return row >= 0 && row < kPanelRows ? names_[static_cast<std::size_t>(row)] : nullptr;
}

void CGameProfileDlg::refresh() {
  show_fields();
  show_return_setting();
  show_current(host_.working().CurrentProfile);
}

std::u16string CGameProfileDlg::caption_of(int row) const {
  return profile_caption(host_.language().text(kPanelProfileText), row + 1);
}

void CGameProfileDlg::show_fields() {
  const SettingsRecord& record = host_.working();
  const LanguageModule& texts = host_.language();
  for (int row = 0; row < kPanelRows; ++row) {
    const ProfileRecord& profile = record.profiles[row];
    QLineEdit* field = names_[static_cast<std::size_t>(row)];
    const std::u16string name(platform::fixed_text(profile.ProFileName));
    // A field being typed in keeps its text while it says the same name.
    if (!(field->hasFocus() && typed_profile_name(field->text().toStdU16String(), caption_of(row)) == name))
      field->setText(QString::fromStdU16String(name));

    const std::u16string_view bound = platform::fixed_text(profile.GameFile);
    const std::u16string shown = program_display_text(bound);
    CBitmapBtn* program = control(panel_skin_key({PanelButton::program, row}));
    program->setText(shown.empty() ? text_of(texts, kPanelNoProgramText) : QString::fromStdU16String(shown));
    QString tip = text_of(texts, kPanelProgramHintText);
    if (!shown.empty()) tip = QString::fromStdU16String(std::u16string(bound)) + QStringLiteral("\n") + tip;
    program->setToolTip(tip);
  }
}

void CGameProfileDlg::take_name(int row, bool leaving) {
  QLineEdit* field = names_[static_cast<std::size_t>(row)];
  ProfileRecord& profile = host_.working().profiles[row];
  const std::u16string name = typed_profile_name(field->text().toStdU16String(), caption_of(row));
  if (platform::fixed_text(profile.ProFileName) != name) platform::set_fixed_text(profile.ProFileName, name);
  bool& edited = names_edited_[static_cast<std::size_t>(row)];
  if (!leaving) {
    edited = true;
    return;
  }
  if (edited) option_log("profile panel: profile %d named", row + 1);
  edited = false;
  if (field->text().toStdU16String() != name) field->setText(QString::fromStdU16String(name));
}

void CGameProfileDlg::choose_program(int row) {
  ProfileRecord& profile = host_.working().profiles[row];
  CDlgProgSel dlg(window(), host_.skin(), host_.language(), host_.files(),
                  std::u16string(platform::fixed_text(profile.GameFile)), CDlgProgSel::kBoundProgram);
  dlg.offer_recent(host_.recent_programs());
  if (host_.dialogs().run(dlg) != CSkinDialog::kResultOk) return;
  const std::optional<std::u16string> bound = typed_game_file(dlg.path());
  if (!bound) {
    QApplication::beep();  // not a program name the record can keep
    return;
  }
  platform::set_fixed_text(profile.GameFile, *bound);
  option_log("profile panel: profile %d %s", row + 1, bound->empty() ? "bound to no program" : "bound to a program");
  show_fields();
}

void CGameProfileDlg::show_current(int p) {
  const PanelState s = panel_state(p);
  for (int row = 0; row < kPanelRows; ++row) {
    control(panel_skin_key({PanelButton::marker, row}))->set_selected(s.marker_on[row]);
    for (PanelButton button : {PanelButton::import, PanelButton::export_, PanelButton::reset})
      control(panel_skin_key({button, row}))->setEnabled(s.row_buttons_enabled[row]);
  }
  const int row = p >= 0 && p < kPanelRows ? p : -1;
  if (row != shown_row_) {
    shown_row_ = row;
    option_log("profile panel: row %d current", row + 1);
  }
}

void CGameProfileDlg::load_texts() {
  const LanguageModule& texts = host_.language();
  for (PanelButton button : kButtons)
    for (int row = 0; row < kPanelRows; ++row) {
      const PanelControl c{button, row};
      if (const int id = text_of(c)) control(panel_skin_key(c))->setText(text_of(texts, id));
    }
  for (int row = kDesignedMarkers; row < kPanelRows; ++row)
    control(panel_skin_key({PanelButton::marker, row}))->setText(QString::fromStdU16String(caption_of(row)));
  for (int row = 0; row < kPanelRows; ++row) {
    QLineEdit* field = names_[static_cast<std::size_t>(row)];
    field->setToolTip(text_of(texts, kPanelNameHintText));
    // A blank name (from a file) shows what leaving the field would make of it.
    field->setPlaceholderText(QString::fromStdU16String(caption_of(row)));
  }
  if (return_toggle_) return_toggle_->setText(text_of(texts, kPanelReturnText));
  show_fields();
  for (int i = 0; i < 3; ++i) headings_[i] = platform::to_qstring(texts.text(kPanelHeadingTexts[i]));
  repaint();
}

void CGameProfileDlg::on_button(int key) {
  const std::optional<PanelControl> c = panel_control(key);
  if (!c) return;
  SettingsRecord& record = host_.working();
  switch (c->button) {
    case PanelButton::marker:
    case PanelButton::name: break;
    case PanelButton::program:
    case PanelButton::choose: choose_program(c->row); break;
    case PanelButton::select: select_row(record, c->row, *this); break;
    case PanelButton::reset: reset_row(record, c->row, *this); break;
    // Import and export work on the current profile; their buttons are
    // enabled only in its row.
    case PanelButton::import:
      if (c->row == record.CurrentProfile) host_.import_profile();
      break;
    case PanelButton::export_:
      if (c->row == record.CurrentProfile) host_.export_profile();
      break;
  }
}

void CGameProfileDlg::refresh_pages() { host_.refresh_pages(); }

void CGameProfileDlg::apply(int flag) { host_.apply(flag); }

void CGameProfileDlg::paint_surface(QPainter& p) {
  p.setFont(look::design_font(QStringLiteral("Arial"), layout::kProfileHeadingPx));
  p.setPen(QColor(look::kLabel));
  for (int i = 0; i < 3; ++i) {
    const layout::Box& b = layout::kProfileHeading[i];
    p.drawText(QRect(b.left, b.top, b.width(), b.height()), Qt::AlignCenter, headings_[i]);
  }
}

}  // namespace mt
