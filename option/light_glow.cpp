#include "option/light_glow.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

#include "option/logic/color_model.h"
#include "option/logic/light_rules.h"

namespace mt {
namespace {

constexpr int kGlowReach = 8;  // pixels the glow reaches beyond the strip
constexpr int kModeOff = 0;
constexpr int kModeBreathing = 2;

// The strip's curve in its rectangle, as the skin draws it.
QPainterPath strip_path(const QRectF& r) {
  auto at = [&](double fx, double fy) { return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height()); };
  QPainterPath path(at(0, 0));
  path.cubicTo(at(0.17, 0.76), at(0.34, 1), at(0.5, 1));
  path.cubicTo(at(0.66, 1), at(0.83, 0.76), at(1, 0));
  return path;
}

}  // namespace

LightLook light_look(const ProfileRecord& profile) {
  LightLook look;
  const ColorRef c = shown_color(profile);
  look.colour = QColor(red_of(c), green_of(c), blue_of(c));
  if (profile.LightSwitch == kModeOff) return look;
  // Brightness 0..2 (low, medium, high); anything else reads as high.
  const int b = profile.Brightness >= 0 && profile.Brightness <= 2 ? profile.Brightness : 2;
  look.glow = 0.55 + 0.225 * b;
  look.soft = profile.LightSwitch == kModeBreathing;
  return look;
}

QRect light_strip_extent(const QRect& strip) {
  return strip.adjusted(-kGlowReach, -kGlowReach, kGlowReach, kGlowReach);
}

void paint_light_strip(QPainter& p, const QRect& strip, const LightLook& look) {
  if (strip.isEmpty()) return;
  const QPainterPath path = strip_path(QRectF(strip).adjusted(0.5, 0.5, -0.5, -0.5));
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  // The unlit strip: a dark groove the light shines out of.
  p.setPen(QPen(QColor(0x2a, 0x0c, 0x0e), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
  if (look.glow > 0) {
    // A halo in widening, fading strokes, then the strip itself.
    const int layers = look.soft ? 7 : 5;
    const double reach = look.soft ? kGlowReach : kGlowReach * 0.7;
    for (int i = layers; i >= 1; --i) {
      QColor c = look.colour;
      c.setAlphaF(std::clamp(look.glow * (look.soft ? 0.12 : 0.18) * (layers + 1 - i) / layers, 0.0, 1.0));
      p.setPen(QPen(c, 2.0 + 2.0 * reach * i / layers, Qt::SolidLine, Qt::RoundCap));
      p.drawPath(path);
    }
    QColor core = look.colour;
    core.setAlphaF(std::clamp(look.soft ? 0.75 * look.glow : look.glow, 0.0, 1.0));
    p.setPen(QPen(core, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    // A bright thread along the middle.
    p.setPen(QPen(QColor(255, 255, 255, static_cast<int>(110 * look.glow)), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
  }
  p.restore();
}

}  // namespace mt
