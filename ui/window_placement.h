// Where a window's frame goes on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <span>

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

// Where a window goes beside `dialog` (a frame on the screen area
// `available`), never over it, `gap` pixels from it: the first of the
// frame sizes `sizes` (the one liked best first) that fits whole to the
// right of the dialog, else to its left, below it or above it, slid along
// that side to stay on the area.  Where none fits whole anywhere, the
// window takes the room beside the dialog and the size in which it shows
// the most (then the most of itself): `cut` is set, and the frame is
// wider (or higher) by `scroll_bar` for the scroll bar its content then
// needs, where there is room.
struct BesidePlace {
  QRect frame;
  std::size_t size_index = 0;  // of the size it takes
  bool cut = false;            // smaller than that size
};
BesidePlace place_beside(const QRect& available, const QRect& dialog, std::span<const QSize> sizes, int gap,
                         int scroll_bar);

}  // namespace quorvex::ui
