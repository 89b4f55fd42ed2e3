#include "bits_window.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "accessible_roles.h"
#include "encoding_anatomy.h"
#include "window_placement.h"

namespace quorvex::ui {

namespace {

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Bit numbers stand over every 4th bit of the short encodings, every 8th
// of the long ones, and over the top bit.
int number_step(int bits) { return bits <= 32 ? 4 : 8; }

// The row widths tried, the widest first.
constexpr int kRowWidths[] = {BitsWindow::kCellsPerRow, 32, 24, 16, 8, 4};

// The gap between the dialog's frame and the window's.
constexpr int kGap = 8;

// The text under a field.
QString value_text(const BitField& field, const ValueStore& store, const TypeMode& mode) {
  const ValueStore image = encoding_image(store, mode);
  switch (field.kind) {
    case BitFieldKind::Sign:
    case BitFieldKind::Integer:
      return bit_value(image, field.low) ? QStringLiteral("1") : QStringLiteral("0");
    case BitFieldKind::Exponent: {
      const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, mode);
      if (anatomy && anatomy->fields) return to_qstring(exponent_text(*anatomy->fields));
      return QString::fromStdString(field_hex(image, field.high, field.low));
    }
    case BitFieldKind::Fraction:
      return QString::fromStdString(field_hex(image, field.high, field.low));
    case BitFieldKind::Value: {
      QString text = QString::fromStdString(field_hex(image, field.high, field.low));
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
  const int side = std::max(kLeastSide, fontMetrics().height() + 6);
  return {side, side};
}

void BitCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QColor ground = isChecked() ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base);
  const QColor ink = isChecked() ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text);
  const QRect box = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(box, ground);
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawRect(box);
  painter.setPen(ink);
  painter.drawText(rect(), Qt::AlignCenter, isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  if (hasFocus()) {
    // A ring two pixels wide in the colour of the digit, which stands out
    // from the cell's ground whether the bit is set or not (the style's
    // dotted focus frame all but vanishes on the highlight colour).
    painter.setPen(QPen(ink, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
  }
}

void BitCell::keyPressEvent(QKeyEvent* event) {
  // Arrow keys may carry the keypad modifier, so that one is let through; with Shift, Ctrl or Alt
  // the key goes to the button's own handling.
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
      // Space has to reach the base class, which turns it into a click.
      QAbstractButton::keyPressEvent(event);
  }
}

// Everything in rows of one width: each cell, the bit numbers above the
// cells, the field names above them, the field values below them.
struct BitsWindow::Geometry {
  struct Cell {
    int bit;
    const BitField* field;
    QRect rect;
  };
  enum class TextKind { Number, Name, Value };
  struct Text {
    TextKind kind;
    const BitField* field;
    QString text;
    QRect rect;
  };
  QList<Cell> cells;
  QList<Text> texts;
  QSize size;
};

BitsWindow::Geometry BitsWindow::geometry(int per_row) const {
  Geometry g;
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  const QFontMetrics metrics = fontMetrics();
  const int side = BitCell(0, {}, nullptr).sizeHint().width();
  const int line = metrics.height();
  const int margin = line / 2 + 4;
  const int field_gap = side / 2 + 4;
  const int nibble_gap = 3;
  const int row_height = 2 * line + side + line + line / 2;
  const int step = number_step(layout_.bits);

  // Cells most significant first, rows of at most per_row, a gap between
  // fields and a narrower one between nibbles; each field's name over its
  // cells in every row it reaches, its value under its last row.
  int x = margin;
  int row = 0;
  int in_row = 0;
  int right = 0;
  int segment_left = margin;
  for (int bit = layout_.bits - 1; bit >= 0; --bit) {
    const BitField* field = field_of_bit(layout_, bit);
    const int top = margin + row * row_height;
    if (bit == field->high || in_row == 0) segment_left = x;
    g.cells.append({bit, field, QRect(x, top + 2 * line, side, side)});
    if (bit % step == 0 || bit == layout_.bits - 1)
      g.texts.append({Geometry::TextKind::Number, field, QString::number(bit), QRect(x - side, top + line, 3 * side, line)});
    x += side;
    ++in_row;
    const bool field_ends = bit == field->low;
    const bool row_ends = in_row == per_row || bit == 0;
    if (field_ends || row_ends) {
      const QString name = to_qstring(field->name);
      const int name_width = metrics.horizontalAdvance(name);
      g.texts.append({Geometry::TextKind::Name, field, name,
                      QRect(segment_left, top, std::max(x - segment_left, name_width), line)});
      if (field_ends) {
        const QString value = value_text(*field, store_, mode_);
        const int value_width = std::max(metrics.horizontalAdvance(value), 1);
        g.texts.append({Geometry::TextKind::Value, field, value,
                        QRect(segment_left, top + 2 * line + side + 2, value_width, line)});
        right = std::max(right, segment_left + value_width);
      }
      x = std::max(x, segment_left + name_width);
    }
    if (row_ends) {
      right = std::max(right, x);
      if (bit != 0) ++row;
      in_row = 0;
      x = margin;
    } else if (field_ends) {
      x += field_gap;
    } else if (bit % 4 == 0) {
      x += nibble_gap;
    }
  }
  g.size = QSize(right + margin, margin + (row + 1) * row_height + margin / 2);
  return g;
}

BitsWindow::BitsWindow(QWidget* dialog)
    : QWidget(dialog, Qt::Tool), dialog_(dialog), scroll_(new QScrollArea(this)), canvas_(new QWidget) {
  install_accessible_roles();
  setWindowTitle(QStringLiteral("Bits"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidgetResizable(false);
  scroll_->setWidget(canvas_);
  dialog_->installEventFilter(this);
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

QSize BitsWindow::content_size() const { return canvas_->size(); }

void BitsWindow::rebuild(const TypeMode& mode) {
  const BitCell* focused = qobject_cast<const BitCell*>(focusWidget());
  const int focused_bit = focused && focused->hasFocus() ? focused->bit() : -1;
  mode_ = mode;
  built_ = true;
  layout_ = bit_layout(mode);
  lay_out_cells();
  if (BitCell* again = cell(focused_bit)) focus_cell(again, Qt::OtherFocusReason);
}

void BitsWindow::lay_out_cells() {
  qDeleteAll(cells_);
  qDeleteAll(decorations_);
  cells_.clear();
  decorations_.clear();
  name_labels_.clear();
  value_labels_.clear();

  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  const Geometry g = geometry(cells_per_row_);
  for (const Geometry::Cell& place : g.cells) {
    auto* cell = new BitCell(place.bit, place.field->name, canvas_);
    cell->setGeometry(place.rect);
    cell->show();
    connect(cell, &QAbstractButton::clicked, this, [this, bit = place.bit] { emit bit_flip_requested(bit); });
    connect(cell, &BitCell::move_requested, this, &BitsWindow::focus_neighbour);
    cells_.append(cell);
  }
  for (const Geometry::Text& text : g.texts) {
    auto* label = new QLabel(text.text, canvas_);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(text.rect);
    switch (text.kind) {
      case Geometry::TextKind::Number:
        label->setFont(small);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        break;
      case Geometry::TextKind::Name:
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        name_labels_.append(label);
        break;
      case Geometry::TextKind::Value:
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value_labels_.append({to_qstring(text.field->name), label});
        break;
    }
    label->show();
    decorations_.append(label);
  }
  // Tab order: the cells as shown.
  for (qsizetype i = 1; i < cells_.size(); ++i) setTabOrder(cells_[i - 1], cells_[i]);
  canvas_->setFixedSize(g.size);
}

void BitsWindow::show_store(const ValueStore& store, const TypeMode& mode) {
  store_ = store;
  const QSize before = canvas_->size();
  if (!built_ || mode != mode_) rebuild(mode);
  show_bits();
  if (isVisible() && canvas_->size() != before) place();
}

void BitsWindow::show_bits() {
  const ValueStore image = encoding_image(store_, mode_);
  for (BitCell* c : cells_) {
    const bool set = bit_value(image, c->bit());
    if (c->isChecked() != set) c->setChecked(set);
  }
  // The values under the fields, and each cell described by its field's.
  const Geometry g = geometry(cells_per_row_);
  qsizetype value = 0;
  for (const Geometry::Text& text : g.texts) {
    if (text.kind != Geometry::TextKind::Value) continue;
    QLabel* label = value_labels_[value++].second;
    label->setText(text.text);
    label->setGeometry(text.rect);
  }
  for (BitCell* c : cells_) {
    for (const Geometry::Text& text : g.texts)
      if (text.kind == Geometry::TextKind::Value && c->bit() <= text.field->high && c->bit() >= text.field->low) {
        const QString description = to_qstring(text.field->name) + u' ' + text.text;
        if (c->accessibleDescription() != description) c->setAccessibleDescription(description);
      }
  }
  canvas_->setFixedSize(g.size);
}

bool BitsWindow::focusNextPrevChild(bool next) {
  if (cells_.isEmpty()) return false;
  const qsizetype size = cells_.size();
  const qsizetype at = cells_.indexOf(qobject_cast<BitCell*>(focusWidget()));
  const qsizetype to = at < 0 ? (next ? 0 : size - 1) : (at + (next ? 1 : size - 1)) % size;
  focus_cell(cells_[to], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void BitsWindow::focus_neighbour(BitCell* from, int columns, int rows) {
  const qsizetype at = cells_.indexOf(from);
  if (at < 0) return;
  const qsizetype to = std::clamp<qsizetype>(at + columns + rows * cells_per_row_, 0, cells_.size() - 1);
  focus_cell(cells_[to], Qt::OtherFocusReason);
}

void BitsWindow::focus_cell(BitCell* cell, Qt::FocusReason reason) {
  cell->setFocus(reason);
  scroll_->ensureWidgetVisible(cell);
}

void BitsWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
    hide();
    dialog_->activateWindow();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool BitsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dialog_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    place();
  return QWidget::eventFilter(watched, event);
}

void BitsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placement_checks_ = 2;
  emit visibility_changed(true);
}

void BitsWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit visibility_changed(false);
}

void BitsWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // The window manager's frame becomes known after the window is shown:
  // the first moves after it check the placement again.
  if (placement_checks_ > 0 && isVisible()) {
    --placement_checks_;
    place();
  }
}

void BitsWindow::place() {
  const QRect frame = dialog_->frameGeometry();
  QScreen* screen = dialog_->screen() ? dialog_->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen->availableGeometry();
  // The window's own frame once the window system has framed it; before,
  // taken to be as thick as the dialog's.
  QMargins margins(dialog_->geometry().left() - frame.left(), dialog_->geometry().top() - frame.top(),
                   frame.right() - dialog_->geometry().right(), frame.bottom() - dialog_->geometry().bottom());
  if (const QWindow* window = windowHandle(); window && isVisible() && !window->frameMargins().isNull())
    margins = window->frameMargins();

  QList<int> widths;
  QList<QSize> frames;
  for (const int per_row : kRowWidths) {
    if (!widths.isEmpty() && widths.back() >= layout_.bits) break;  // wider rows than the bits: all alike
    widths.append(per_row);
    frames.append(geometry(per_row).size.grownBy(margins));
  }
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
  const BesidePlace place = place_beside(available, frame, frames, kGap, scroll_bar);
  const int per_row = widths[static_cast<qsizetype>(place.size_index)];
  if (per_row != cells_per_row_) {
    const BitCell* focused = qobject_cast<const BitCell*>(focusWidget());
    const int focused_bit = focused && focused->hasFocus() ? focused->bit() : -1;
    cells_per_row_ = per_row;
    lay_out_cells();
    show_bits();
    if (BitCell* again = cell(focused_bit)) focus_cell(again, Qt::OtherFocusReason);
  }
  const QSize inner = place.frame.size().shrunkBy(margins);
  scroll_->setHorizontalScrollBarPolicy(place.cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(place.cut ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setFixedSize(inner);
  scroll_->setGeometry(rect());
  if (frameGeometry().topLeft() != place.frame.topLeft()) move(place.frame.topLeft());
}

}  // namespace quorvex::ui
