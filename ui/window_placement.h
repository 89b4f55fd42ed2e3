// Where a window's frame goes on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace quorvex::ui {

// The top-left corner for a frame of size `frame` on `available` (a
// screen's available area): `wanted` where the whole frame fits there,
// else moved the least distance that puts it inside.  A frame wider or
// higher than the area starts at its left or top edge, so that the title
// bar stays on the screen.
QPoint position_within(const QRect& available, const QSize& frame, const QPoint& wanted);

// The top-left corner of a frame of height `frame_height` whose bottom-left
// corner lies `x`, `y` pixels right of and above the bottom-left corner of
// `available`, as dialog templates give a dialog's position.
QPoint template_position(const QRect& available, int x, int y, int frame_height);

}  // namespace quorvex::ui
