#include "window_placement.h"

#include <algorithm>

namespace quorvex::ui {

namespace {

// The start of a span of `length` within [low, low + room), nearest `wanted`.
int within(int wanted, int length, int low, int room) {
  return std::max(low, std::min(wanted, low + room - length));
}

}  // namespace

QPoint position_within(const QRect& available, const QSize& frame, const QPoint& wanted) {
  return {within(wanted.x(), frame.width(), available.left(), available.width()),
          within(wanted.y(), frame.height(), available.top(), available.height())};
}

QPoint template_position(const QRect& available, int x, int y, int frame_height) {
  return {available.left() + x, available.top() + available.height() - y - frame_height};
}

}  // namespace quorvex::ui
