#include "window_placement.h"

#include <algorithm>
#include <array>
#include <tuple>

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

BesidePlace place_beside(const QRect& available, const QRect& dialog, std::span<const QSize> sizes, int gap,
                         int scroll_bar) {
  // The room on each side of the dialog, in the order tried.
  const std::array<QRect, 4> rooms{
      QRect(QPoint(dialog.right() + 1 + gap, available.top()), available.bottomRight()),
      QRect(available.topLeft(), QPoint(dialog.left() - 1 - gap, available.bottom())),
      QRect(QPoint(available.left(), dialog.bottom() + 1 + gap), available.bottomRight()),
      QRect(available.topLeft(), QPoint(available.right(), dialog.top() - 1 - gap)),
  };
  // A frame of `size` in `room`, as near the dialog's top (left) as fits.
  const auto in_room = [&](const QRect& room, std::size_t side, QSize size) {
    size = size.boundedTo(room.size());
    const QPoint wanted(side == 1 ? room.right() + 1 - size.width() : side == 0 ? room.left() : dialog.left(),
                        side == 3 ? room.bottom() + 1 - size.height() : side == 2 ? room.top() : dialog.top());
    return QRect(position_within(room, size, wanted), size);
  };
  for (std::size_t i = 0; i < sizes.size(); ++i)
    for (std::size_t side = 0; side < rooms.size(); ++side)
      if (rooms[side].width() >= sizes[i].width() && rooms[side].height() >= sizes[i].height())
        return {in_room(rooms[side], side, sizes[i]), i, false};

  // Cut: the room and size that show the most, then the size that shows
  // the most of itself, then one whose rows fit the room's width.
  BesidePlace best{QRect(), 0, true};
  std::tuple<long long, double, bool> best_score{-1, -1.0, false};
  for (std::size_t side = 0; side < rooms.size(); ++side) {
    const QRect& room = rooms[side];
    if (room.width() <= 0 || room.height() <= 0) continue;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      QSize size = sizes[i];
      const bool rows_fit = size.width() <= room.width();
      if (size.height() > room.height()) size.rwidth() += scroll_bar;
      if (size.width() > room.width()) size.rheight() += scroll_bar;
      const QSize shown = size.boundedTo(room.size());
      const long long area = static_cast<long long>(shown.width()) * shown.height();
      const double part = double(area) / (double(size.width()) * size.height());
      const std::tuple<long long, double, bool> score{area, part, rows_fit};
      if (score > best_score) {
        best_score = score;
        best = {in_room(room, side, size), i, true};
      }
    }
  }
  if (std::get<0>(best_score) < 0) {
    // No room beside the dialog at all: on the area, over it.
    const QSize size = sizes.empty() ? QSize() : sizes.front().boundedTo(available.size());
    best.frame = QRect(position_within(available, size, {dialog.right() + 1 + gap, dialog.top()}), size);
  }
  return best;
}

}  // namespace quorvex::ui
