#include "caption_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace quorvex::ui {

int caption_width(const QWidget& window) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  const int square = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kTitleBarSquares * square;
}

void widen_for_caption(QMessageBox& box) {
  // The box sets its own fixed size from its layout's minimum width when it
  // is shown, so the width goes into the layout: an empty row as wide as
  // the caption needs, which adds no height.
  auto* spacer = new QSpacerItem(caption_width(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  else
    box.layout()->addItem(spacer);
}

}  // namespace quorvex::ui
