#include "bits_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <memory>

#include "encoding_anatomy.h"

namespace quorvex::ui {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Bit numbers stand over every 4th bit of the short encodings, every 8th
// of the long ones, and over the top bit.
int number_step(int bits) { return bits <= 32 ? 4 : 8; }

// The text under a field.
QString value_text(const BitField& field, const ValueStore& store, const TypeMode& mode) {
  switch (field.kind) {
    case BitFieldKind::Sign:
    case BitFieldKind::Integer:
      return bit_value(store, field.low) ? QStringLiteral("1") : QStringLiteral("0");
    case BitFieldKind::Exponent: {
      const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
      if (anatomy && anatomy->fields) return to_qstring(exponent_text(*anatomy->fields));
      return QString::fromStdString(field_hex(store, field.high, field.low));
    }
    case BitFieldKind::Fraction:
      return QString::fromStdString(field_hex(store, field.high, field.low));
    case BitFieldKind::Value: {
      QString text = QString::fromStdString(field_hex(store, field.high, field.low));
      auto exact = std::make_unique<ExactDecimalBuffer>();
      if (const std::optional<std::string_view> decimal = exact_decimal(store, mode, *exact))
        text += QStringLiteral(" (%1)").arg(to_qstring(*decimal));
      return text;
    }
  }
  return {};
}

}  // namespace

BitCell::BitCell(int bit, std::string_view field, QWidget* parent) : QAbstractButton(parent), bit_(bit) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("bit %1, %2").arg(bit).arg(to_qstring(field)));
}

QSize BitCell::sizeHint() const {
  const int side = fontMetrics().height() + 6;
  return {side, side};
}

void BitCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QRect box = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(box, isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawRect(box);
  painter.setPen(isChecked() ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter, isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(2, 2, -2, -2);
    option.backgroundColor = isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void BitCell::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) {
    QAbstractButton::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
      emit move_requested(this, -1, 0);
      return;
    case Qt::Key_Right:
      emit move_requested(this, 1, 0);
      return;
    case Qt::Key_Up:
      emit move_requested(this, 0, -1);
      return;
    case Qt::Key_Down:
      emit move_requested(this, 0, 1);
      return;
    default:
      QAbstractButton::keyPressEvent(event);
  }
}

BitsWindow::BitsWindow(QWidget* dialog) : QWidget(dialog, Qt::Tool) {
  setWindowTitle(QStringLiteral("Bits"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

BitCell* BitsWindow::cell(int bit) const {
  for (BitCell* c : cells_)
    if (c->bit() == bit) return c;
  return nullptr;
}

QString BitsWindow::field_value_text(std::string_view name) const {
  for (const auto& [field, label] : value_labels_)
    if (field == to_qstring(name)) return label->text();
  return {};
}

QStringList BitsWindow::field_names_shown() const {
  QStringList names;
  for (const QLabel* label : name_labels_) names << label->text();
  return names;
}

void BitsWindow::rebuild(const TypeMode& mode) {
  const BitCell* focused = qobject_cast<const BitCell*>(focusWidget());
  const int focused_bit = focused && focused->hasFocus() ? focused->bit() : -1;
  mode_ = mode;
  built_ = true;
  layout_ = bit_layout(mode);
  lay_out_cells();
  if (BitCell* again = cell(focused_bit)) again->setFocus(Qt::OtherFocusReason);
}

void BitsWindow::lay_out_cells() {
  qDeleteAll(cells_);
  qDeleteAll(decorations_);
  cells_.clear();
  decorations_.clear();
  name_labels_.clear();
  value_labels_.clear();

  const auto label = [this](const QString& text, Qt::Alignment alignment) {
    auto* made = new QLabel(text, this);
    made->setTextFormat(Qt::PlainText);
    made->setAlignment(alignment);
    made->show();
    decorations_.append(made);
    return made;
  };
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  const int side = BitCell(0, {}, nullptr).sizeHint().width();
  const int line = fontMetrics().height();
  const int margin = line / 2 + 4;
  const int field_gap = side / 2 + 4;
  const int nibble_gap = 3;
  const int row_height = 2 * line + side + line + line / 2;
  const int step = number_step(layout_.bits);

  // Cells most significant first, rows of at most cells_per_row_, a gap
  // between fields and a narrower one between nibbles; each field's name
  // over its cells in every row it reaches, its value under its last row.
  int x = margin;
  int row = 0;
  int in_row = 0;
  int width = 0;
  int segment_left = margin;
  for (int bit = layout_.bits - 1; bit >= 0; --bit) {
    const BitField* field = field_of_bit(layout_, bit);
    const int top = margin + row * row_height;
    if (bit == field->high || in_row == 0) segment_left = x;
    auto* cell = new BitCell(bit, field->name, this);
    cell->setGeometry(x, top + 2 * line, side, side);
    cell->show();
    connect(cell, &QAbstractButton::clicked, this, [this, bit] { emit bit_flip_requested(bit); });
    connect(cell, &BitCell::move_requested, this, &BitsWindow::focus_neighbour);
    cells_.append(cell);
    if (bit % step == 0 || bit == layout_.bits - 1) {
      QLabel* number = label(QString::number(bit), Qt::AlignHCenter | Qt::AlignBottom);
      number->setFont(small);
      number->setGeometry(x - side, top + line, 3 * side, line);
    }
    x += side;
    ++in_row;
    const bool field_ends = bit == field->low;
    const bool row_ends = in_row == cells_per_row_ || bit == 0;
    if (field_ends || row_ends) {
      QLabel* name = label(to_qstring(field->name), Qt::AlignLeft | Qt::AlignBottom);
      const int name_width = name->sizeHint().width();
      name->setGeometry(segment_left, top, std::max(x - segment_left, name_width), line);
      name_labels_.append(name);
      if (field_ends) {
        QLabel* value = label(QString(), Qt::AlignLeft | Qt::AlignTop);
        value->setGeometry(segment_left, top + 2 * line + side + 2, 1, line);
        value_labels_.append({to_qstring(field->name), value});
      }
      x = std::max(x, segment_left + name_width);
    }
    if (row_ends) {
      width = std::max(width, x);
      if (bit != 0) ++row;
      in_row = 0;
      x = margin;
    } else if (field_ends) {
      x += field_gap;
    } else if (bit % 4 == 0) {
      x += nibble_gap;
    }
  }
  // Tab order: the cells as shown.
  for (qsizetype i = 1; i < cells_.size(); ++i) setTabOrder(cells_[i - 1], cells_[i]);
  setFixedSize(width + margin, margin + (row + 1) * row_height + margin / 2);
}

void BitsWindow::show_store(const ValueStore& store, const TypeMode& mode) {
  store_ = store;
  if (!built_ || mode != mode_) rebuild(mode);
  show_bits();
}

void BitsWindow::show_bits() {
  for (BitCell* c : cells_) {
    const bool set = bit_value(store_, c->bit());
    if (c->isChecked() != set) c->setChecked(set);
  }
  for (const auto& [name, label] : value_labels_) {
    for (const BitField& field : layout_.fields()) {
      if (to_qstring(field.name) != name) continue;
      label->setText(value_text(field, store_, mode_));
      label->resize(std::max(label->sizeHint().width(), 1), label->height());
    }
  }
  // A value text may reach past the cells.
  int right = width() - (fontMetrics().height() / 2 + 4);
  for (const auto& entry : value_labels_) right = std::max(right, entry.second->geometry().right() + 1);
  const int wanted = right + fontMetrics().height() / 2 + 4;
  if (wanted > width()) setFixedWidth(wanted);
}

bool BitsWindow::focusNextPrevChild(bool next) {
  if (cells_.isEmpty()) return false;
  const qsizetype size = cells_.size();
  const qsizetype at = cells_.indexOf(qobject_cast<BitCell*>(focusWidget()));
  const qsizetype to = at < 0 ? (next ? 0 : size - 1) : (at + (next ? 1 : size - 1)) % size;
  cells_[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void BitsWindow::focus_neighbour(BitCell* from, int columns, int rows) {
  const qsizetype at = cells_.indexOf(from);
  if (at < 0) return;
  const qsizetype to = std::clamp<qsizetype>(at + columns + rows * cells_per_row_, 0, cells_.size() - 1);
  cells_[to]->setFocus(Qt::OtherFocusReason);
}

void BitsWindow::place_beside(const QWidget& dialog) {
  const QRect frame = dialog.frameGeometry();
  QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  const QRect available = screen->availableGeometry();
  // The window's frame is taken to be as thick as the dialog's.
  const QMargins margins(dialog.geometry().left() - frame.left(), dialog.geometry().top() - frame.top(),
                         frame.right() - dialog.geometry().right(), frame.bottom() - dialog.geometry().bottom());
  const int gap = 8;
  const auto on_screen = [&](QPoint at, QSize outer) {
    return QRect(QPoint(std::max(available.left(), std::min(at.x(), available.right() + 1 - outer.width())),
                        std::max(available.top(), std::min(at.y(), available.bottom() + 1 - outer.height()))),
                 outer);
  };
  const auto lay_out = [this](int per_row) {
    if (per_row == cells_per_row_) return;
    cells_per_row_ = per_row;
    lay_out_cells();
    show_bits();
  };
  // To the right of the dialog, else to its left, else below it, else
  // above it, slid along that side onto the screen, with rows of 40 cells,
  // else 32, 24 ...: the first place where the whole frame is on the screen
  // clear of the dialog.  Where there is none, the widest rows that fit the
  // screen, to the right, pushed onto the screen over the dialog.
  int widest_fitting = 0;  // the widest rows whose window fits the screen's width
  for (int per_row = kCellsPerRow; per_row >= 8; per_row -= 8) {
    lay_out(per_row);
    const QSize outer = size().grownBy(margins);
    if (widest_fitting == 0 && outer.width() <= available.width()) widest_fitting = per_row;
    const QPoint places[] = {{frame.right() + 1 + gap, frame.top()},
                             {frame.left() - gap - outer.width(), frame.top()},
                             {frame.left(), frame.bottom() + 1 + gap},
                             {frame.left(), frame.top() - gap - outer.height()}};
    for (const QPoint& candidate : places) {
      const QRect r = on_screen(candidate, outer);
      if (available.contains(r) && !r.intersects(frame)) {
        move(r.topLeft());
        return;
      }
    }
  }
  lay_out(widest_fitting != 0 ? widest_fitting : 8);
  move(on_screen({frame.right() + 1 + gap, frame.top()}, size().grownBy(margins)).topLeft());
}

}  // namespace quorvex::ui
