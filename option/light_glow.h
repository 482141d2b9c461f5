// The light at the rear of the mouse on the main window's left card, drawn
// by the window over its skin picture so that it shows the lighting the
// profile has: the shown colour (the palette entry or the free colour), the
// brightness, and the light mode (off: unlit; steady: lit; breathing: a
// softer, wider glow, as the light looks halfway through a breath).
//
// The skin places the strip at key 24 of skin_main.ini: the rectangle that
// holds the strip's curve, which runs from its top-left corner down to the
// middle of its bottom edge and up to its top-right corner. A skin without
// the key shows no light; ours draws the strip unlit there.
#pragma once

#include <QColor>
#include <QRect>

#include "common/settings_record.h"

class QPainter;

namespace mt {

struct LightLook {
  QColor colour;    // the shown colour, opaque
  double glow = 0;  // 0 (off) .. 1 (steady at high brightness)
  bool soft = false;  // breathing: a wider, softer halo
};

// What the strip shows for a profile.
LightLook light_look(const ProfileRecord& profile);

// The area the strip's drawing touches, glow included: what to repaint.
QRect light_strip_extent(const QRect& strip);

void paint_light_strip(QPainter& painter, const QRect& strip, const LightLook& look);

}  // namespace mt
