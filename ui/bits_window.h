// The Bits window: every bit of the stored encoding as the current type
// mode reads it, most significant first, as cells grouped by field under
// the field names, with bit numbers above and each field's value below.
// A click on a cell, or Space on the focused cell, asks for that bit to be
// flipped (bit_flip_requested); the owner commits the flipped bytes and
// shows the result with show_store.  Tab and the arrow keys move between
// the cells; F2 (the dialog's key) and Escape close the window.
//
// It is a tool window of the main dialog, placed beside it and never over
// it, on the screen: in rows of as many cells as fit there, and where even
// the narrowest rows do not fit whole, in the room there is, its cells in
// a scroll area.  It is placed again whenever its size or the dialog's
// frame changes.  It does not block the dialog.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QRect>
#include <QWidget>

#include "bit_layout.h"
#include "type_mode.h"
#include "value_store.h"

class QLabel;
class QScrollArea;

namespace quorvex::ui {

// One bit: a checkable toggle, checked when the bit is 1, named
// "bit N, FIELD" for assistive technology and described by its field's
// value ("exponent 3ffe (-1)").
class BitCell final : public QAbstractButton {
  Q_OBJECT

 public:
  // The least side of a cell, the usual least target size.
  static constexpr int kLeastSide = 24;

  BitCell(int bit, std::string_view field, QWidget* parent);
  int bit() const { return bit_; }
  QSize sizeHint() const override;

 signals:
  // Left and Right: one cell back or on (columns -1, +1); Up and Down:
  // one row back or on (rows -1, +1).
  void move_requested(BitCell* from, int columns, int rows);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int bit_;
};

class BitsWindow final : public QWidget {
  Q_OBJECT

 public:
  // The most cells in a row; fewer, in steps of 8 and then 4, where the
  // window would not fit beside the dialog on the screen.
  static constexpr int kCellsPerRow = 40;

  explicit BitsWindow(QWidget* dialog);

  // Shows the bits of `store` read in `mode`; the cells are rebuilt when
  // the mode's layout differs from the one shown, and the focused bit
  // keeps the focus where it still exists.
  void show_store(const ValueStore& store, const TypeMode& mode);

  // The cells, most significant bit first; the cell of bit N, or nullptr.
  const QList<BitCell*>& cells() const { return cells_; }
  BitCell* cell(int bit) const;
  // The text under field `name` ("exponent": "3fb (-4)"); empty if none.
  QString field_value_text(std::string_view name) const;
  // The field-name labels in the order shown, one per field and row.
  QStringList field_names_shown() const;
  // The cells in each full row of the layout shown.
  int cells_per_row() const { return cells_per_row_; }
  // The area the cells scroll in, and the size of all that it holds.
  QScrollArea* scroll_area() const { return scroll_; }
  QSize content_size() const;

  // Places the window beside the dialog's frame as told above.
  void place();

 signals:
  void bit_flip_requested(int bit);
  // The window was shown (true) or hidden (false).
  void visibility_changed(bool visible);

 protected:
  // Tab and Backtab go round the cells and never leave the window.
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // Where everything goes in rows of `per_row` cells.
  struct Geometry;
  Geometry geometry(int per_row) const;
  void rebuild(const TypeMode& mode);
  void lay_out_cells();
  void show_bits();  // the cells and field values of store_
  void focus_neighbour(BitCell* from, int columns, int rows);
  void focus_cell(BitCell* cell, Qt::FocusReason reason);

  QWidget* dialog_;
  QScrollArea* scroll_;
  QWidget* canvas_;  // the cells and their labels, in the scroll area
  TypeMode mode_{};
  ValueStore store_{};
  bool built_ = false;
  BitLayout layout_;
  int cells_per_row_ = kCellsPerRow;
  int placement_checks_ = 0;  // moves after show that still re-check the placement
  QList<BitCell*> cells_;
  QList<QWidget*> decorations_;  // labels of the current layout
  QList<QLabel*> name_labels_;
  QList<QPair<QString, QLabel*>> value_labels_;  // field name, label
};

}  // namespace quorvex::ui
