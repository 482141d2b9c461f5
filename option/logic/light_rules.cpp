#include "option/logic/light_rules.h"

namespace mt {

std::optional<ColorRef> palette_color(int index) {
  if (index < 0 || index >= kPaletteSize) return std::nullopt;
  return kLightPalette[index];
}

ColorRef shown_color(const ProfileRecord& profile) {
  if (profile.LightType == kLightTypePalette) {
    if (auto c = palette_color(profile.ColorOptions)) return *c;
  }
  return static_cast<ColorRef>(profile.LightColor);
}

int32_t with_color_byte(int32_t light_color, int channel, int value) {
  const int shift = 8 * channel;
  uint32_t c = static_cast<uint32_t>(light_color);
  c = (c & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) & 0xFFu) << shift;
  return static_cast<int32_t>(c);
}

namespace {

// What a model without a page draws: nothing.
class NoLightPage final : public LightPageView {
 public:
  void select_brightness(int) override {}
  void select_light_mode(int) override {}
  void select_color_source(int) override {}
  void select_palette(int) override {}
  void show_numbers(int, int, int) override {}
  void move_effect_slider(int) override {}
  void redraw_well() override {}
};

}  // namespace

LightPageModel::LightPageModel(LightPageView& view, ProfileSource profile, Post post)
    : LightPageModel(std::move(profile), std::move(post)) {
  view_ = &view;
}

LightPageModel::LightPageModel(ProfileSource profile, Post post)
    : profile_(std::move(profile)), post_(std::move(post)) {
  field_.set_control_id(kColorFieldId);
  slider_.set_control_id(kColorSliderId);
  link_color_picker(field_, slider_, well_);
  well_.set_post_report([this] {
    pending_reports_.push_back(showing_free_color_);
    // Tasks run in the order they were posted: each takes the oldest report
    // still waiting, and none when deliver_pending_reports() took them all.
    post_([this] {
      if (pending_reports_.empty()) return;
      const bool echo = pending_reports_.front();
      pending_reports_.pop_front();
      deliver_report(echo);
    });
  });
  field_.set_mode(kModeHue, 0, 0, 0, 1000, 1000);
  slider_.set_mode(kModeHue | kSliderReversed);
}

LightPageView& LightPageModel::view() {
  static NoLightPage none;
  return view_ ? *view_ : none;
}

void LightPageModel::on_brightness(int index) {
  ProfileRecord* p = profile_();
  if (!p) return;
  p->Brightness = index;
  view().select_brightness(index);
}

void LightPageModel::on_light_mode(int index) {
  ProfileRecord* p = profile_();
  if (!p) return;
  p->LightSwitch = index;
  view().select_light_mode(index);
}

void LightPageModel::on_color_source(int index) {
  ProfileRecord* p = profile_();
  if (!p) return;
  p->LightType = index;
  view().select_color_source(index);
  display_shown_color();
}

void LightPageModel::on_palette(int index) {
  ProfileRecord* p = profile_();
  if (!p) return;
  p->ColorOptions = index;
  view().select_palette(index);
  display_shown_color();
}

void LightPageModel::on_number_changed(int id, int value) {
  if (id < kLightRedField || id > kLightBlueField) return;
  ProfileRecord* p = profile_();
  if (!p) return;
  p->LightColor = with_color_byte(p->LightColor, id - kLightRedField, value);
  display_shown_color();
}

void LightPageModel::on_slider_changed(int id, int value) {
  if (id != kLightEffectSlider) return;
  ProfileRecord* p = profile_();
  if (!p) return;
  p->LightEffectSwitch1 = static_cast<uint8_t>(value & 0xFF);
}

void LightPageModel::refresh() {
  ProfileRecord* p = profile_();
  if (!p) return;
  view().select_brightness(p->Brightness);
  view().select_light_mode(p->LightSwitch);
  view().select_color_source(p->LightType);
  view().select_palette(p->ColorOptions);
  const ColorRef stored = static_cast<ColorRef>(p->LightColor);
  view().show_numbers(red_of(stored), green_of(stored), blue_of(stored));
  view().move_effect_slider(p->LightEffectSwitch1);
  view().redraw_well();
  display_shown_color();
}

void LightPageModel::display_shown_color() {
  ProfileRecord* p = profile_();
  if (!p) return;
  const ColorRef shown = shown_color(*p);
  view().show_numbers(red_of(shown), green_of(shown), blue_of(shown));
  // The free colour is LightColor itself: a report of it could only round it.
  showing_free_color_ = !(p->LightType == kLightTypePalette && palette_color(p->ColorOptions));
  field_.set_color(shown);
  showing_free_color_ = false;
}

void LightPageModel::deliver_pending_reports() {
  while (!pending_reports_.empty()) {
    const bool echo = pending_reports_.front();
    pending_reports_.pop_front();
    deliver_report(echo);
  }
}

void LightPageModel::deliver_report(bool echo) {
  if (echo) return;
  ProfileRecord* p = profile_();
  if (!p) return;
  const ColorRef c = well_.color();
  p->LightColor = static_cast<int32_t>(c);
  view().show_numbers(red_of(c), green_of(c), blue_of(c));
}

}  // namespace mt
