// The Bits window: every bit of the stored encoding as the current type
// mode reads it, most significant first, as cells grouped by field under
// the field names, with bit numbers above and each field's value below.
// A click on a cell, or Space on the focused cell, asks for that bit to be
// flipped (bit_flip_requested); the owner commits the flipped bytes and
// shows the result with show_store.  Tab and the arrow keys move between
// the cells; F2 closes the window.
//
// It is a tool window of the main dialog, placed beside it and kept on the
// screen; it does not block the dialog.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "bit_layout.h"
#include "type_mode.h"
#include "value_store.h"

class QLabel;

namespace quorvex::ui {

// One bit: a checkable button, checked when the bit is 1, named
// "bit N, FIELD" for assistive technology.
class BitCell final : public QAbstractButton {
  Q_OBJECT

 public:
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
  // The most cells in a row; fewer, in steps of 8, where the window would
  // not fit beside the dialog on the screen.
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

  // Places the window beside `dialog`'s frame, clear of it and within the
  // screen, in rows of fewer cells where that is needed.
  void place_beside(const QWidget& dialog);

 signals:
  void bit_flip_requested(int bit);

 protected:
  // Tab and Backtab go round the cells and never leave the window.
  bool focusNextPrevChild(bool next) override;

 private:
  void rebuild(const TypeMode& mode);
  void lay_out_cells();
  void show_bits();  // the cells and field values of store_
  void focus_neighbour(BitCell* from, int columns, int rows);

  TypeMode mode_{};
  ValueStore store_{};
  bool built_ = false;
  BitLayout layout_;
  int cells_per_row_ = kCellsPerRow;
  QList<BitCell*> cells_;
  QList<QWidget*> decorations_;  // labels of the current layout
  QList<QLabel*> name_labels_;
  QList<QPair<QString, QLabel*>> value_labels_;  // field name, label
};

}  // namespace quorvex::ui
