// The Bits window: F2 opens and closes it, its cells show every bit of the
// encoding as the type mode reads it, under the right field names, a click
// or Space flips a bit exactly as committing the flipped Hex text would,
// and it follows every change made in the dialog.
//
// The field ranges are written out here per type, and the bits are read
// from the Hex text, most significant byte first.
#include <QAccessible>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QSet>
#include <cmath>
#include <set>

#include "bits_window.h"
#include "dialog_driver.h"
#include "entry_field.h"
#include "type_mode.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

// A field as the encoding's bit numbers high..low.
struct Range {
  const char* name;
  int high, low;
};
using Ranges = QList<Range>;

Ranges ranges_of(int view_item) {
  switch (view_item) {
    case 113: return {{"value", 15, 0}};
    case 114: return {{"value", 31, 0}};
    case 115: return {{"sign", 31, 31}, {"exponent", 30, 23}, {"fraction", 22, 0}};
    case 116: return {{"sign", 63, 63}, {"exponent", 62, 52}, {"fraction", 51, 0}};
    default: return {{"sign", 79, 79}, {"exponent", 78, 64}, {"integer", 63, 63}, {"fraction", 62, 0}};
  }
}

QString field_name(const Ranges& ranges, int bit) {
  for (const Range& range : ranges)
    if (bit <= range.high && bit >= range.low) return QString::fromLatin1(range.name);
  return {};
}

// Bit `bit` of a Hex text (bit 0 the lowest bit of its last byte).
bool hex_bit(const QString& hex, int bit) {
  const QStringList bytes = hex.split(u' ');
  return (bytes[bytes.size() - 1 - bit / 8].toUInt(nullptr, 16) >> (bit % 8) & 1) != 0;
}

QString hex_with_bit_flipped(const QString& hex, int bit) {
  QStringList bytes = hex.split(u' ');
  const qsizetype at = bytes.size() - 1 - bit / 8;
  bytes[at] = QStringLiteral("%1").arg(bytes[at].toUInt(nullptr, 16) ^ (1u << (bit % 8)), 2, 16, QChar(u'0'));
  return bytes.join(u' ');
}

}  // namespace

class BitsWindowTest : public OpenDialogTest {
  Q_OBJECT

 private:
  BitsWindow* open_bits() {
    QTest::keyClick(dialog_->field(FieldId::Hex), Qt::Key_F2);
    BitsWindow* bits = dialog_->bits_window();
    return bits && bits->isVisible() ? bits : nullptr;
  }

  // Every cell shows the bit of the Hex field's text.
  void verify_cells(const BitsWindow& bits) {
    const QString hex = dialog_->field(FieldId::Hex)->text();
    QCOMPARE(bits.cells().size(), 8 * type_mode_for_menu_item(view_item())->bytes);
    for (const BitCell* cell : bits.cells())
      QVERIFY2(cell->isChecked() == hex_bit(hex, cell->bit()), qPrintable(QString::number(cell->bit())));
  }
  int view_item() const {
    for (const TypeMode& info : kTypeModes)
      if (dialog_->type_label()->text() == QString::fromLatin1(info.label.data(), info.label.size()))
        return info.menu_item;
    return 0;
  }

 private slots:
  void f2_opens_and_closes() {
    QVERIFY(!dialog_->bits_window());
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    QCOMPARE(bits->windowTitle(), QStringLiteral("Bits"));
    QCOMPARE(bits->windowType(), Qt::Tool);
    QCOMPARE(bits->parentWidget(), dialog_);
    QVERIFY(!bits->isModal());
    QCOMPARE(bits->windowModality(), Qt::NonModal);
    QCOMPARE(AlarmCounter::alarms, 0);                     // F2 passed the keystroke filter

    // F2 in the Bits window closes it, F2 in the dialog opens and closes it.
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    QTest::keyClick(bits->cells().first(), Qt::Key_F2);
    QVERIFY(!bits->isVisible());
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_F2);
    QVERIFY(bits->isVisible());
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_F2);
    QVERIFY(!bits->isVisible());

    // Beside the dialog, on the screen; closed with the dialog.
    QTest::keyClick(dialog_->field(FieldId::Hex), Qt::Key_F2);
    QVERIFY(bits->isVisible());
    const QRect available = bits->screen()->availableGeometry();
    QVERIFY2(available.contains(bits->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(bits->x()).arg(bits->y()).arg(bits->width()).arg(bits->height())));
    QVERIFY(!bits->frameGeometry().intersects(dialog_->frameGeometry()));
    dialog_->done(kQuitResult);
    QVERIFY(!bits->isVisible());
  }

  // The cells of each type mode: one per bit, most significant first,
  // rows of at most 40, each named "bit N, FIELD" and checkable for
  // assistive technology with the bit as its state; the field names over
  // them in order.
  void cells_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QStringList>("names");  // over each row's part of a field
    QTest::newRow("Short") << 113 << "80 01" << QStringList{"value"};
    QTest::newRow("Long") << 114 << "7f 00 00 2a" << QStringList{"value"};
    QTest::newRow("Float") << 115 << "bf c0 00 01" << QStringList{"sign", "exponent", "fraction"};
    QTest::newRow("Double") << 116 << "3f b9 99 99 99 99 99 9a"
                            << QStringList{"sign", "exponent", "fraction", "fraction"};
    QTest::newRow("Long Double") << 118 << "c0 00 c9 0f da a2 21 68 c2 35"
                                 << QStringList{"sign", "exponent", "integer", "fraction", "fraction"};
  }
  void cells() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    commit_hex(*dialog_, view_item, hex);
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    verify_cells(*bits);
    QTEST(bits->field_names_shown(), "names");
    const Ranges ranges = ranges_of(view_item);
    const int top = 8 * type_mode_for_menu_item(view_item)->bytes - 1;
    QMap<int, int> per_row;
    for (int i = 0; i < bits->cells().size(); ++i) {
      BitCell* cell = bits->cells()[i];
      QCOMPARE(cell->bit(), top - i);
      ++per_row[cell->y()];
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(cell);
      QVERIFY(button);
      QCOMPARE(button->text(QAccessible::Name), QStringLiteral("bit %1, %2").arg(cell->bit()).arg(field_name(ranges, cell->bit())));
      QVERIFY(button->role() == QAccessible::Button || button->role() == QAccessible::CheckBox);
      QVERIFY(button->state().checkable);
      QCOMPARE(bool(button->state().checked), hex_bit(hex, cell->bit()));
      QCOMPARE(cell->focusPolicy(), Qt::StrongFocus);
    }
    QVERIFY(bits->cells_per_row() <= BitsWindow::kCellsPerRow);
    for (const int count : per_row) QVERIFY(count <= bits->cells_per_row());
    QCOMPARE(per_row.size(), (bits->cells().size() + bits->cells_per_row() - 1) / bits->cells_per_row());
  }

  // Under each field its value: the exponent field in hex with its
  // unbiased value, the fraction in hex.
  void field_values_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("Double sign") << 116 << "bf b9 99 99 99 99 99 9a" << "sign" << "1";
    QTest::newRow("Double exponent") << 116 << "3f b9 99 99 99 99 99 9a" << "exponent" << "3fb (-4)";
    QTest::newRow("Double fraction") << 116 << "3f b9 99 99 99 99 99 9a" << "fraction" << "999999999999a";
    QTest::newRow("Float exponent, NaN") << 115 << "7f c0 00 00" << "exponent" << "ff (infinity or NaN)";
    QTest::newRow("Float fraction") << 115 << "7f c0 00 00" << "fraction" << "400000";
    QTest::newRow("Long Double integer") << 118 << "3f ff 80 00 00 00 00 00 00 00" << "integer" << "1";
    QTest::newRow("Long Double fraction") << 118 << "3f ff c0 00 00 00 00 00 00 01" << "fraction" << "4000000000000001";
    QTest::newRow("Long Double exponent") << 118 << "3f ff c0 00 00 00 00 00 00 01" << "exponent" << "3fff (0)";
    QTest::newRow("Short value") << 113 << "ff fe" << "value" << "fffe (-2)";
  }
  void field_values() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    QFETCH(QString, field);
    commit_hex(*dialog_, view_item, hex);
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    QTEST(bits->field_value_text(field.toStdString()), "text");
  }

  // A click on a cell flips its bit: the three fields, the tooltip and the
  // cells are what committing the flipped Hex text shows.
  void click_flips_a_bit_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("bit");
    QTest::addColumn<bool>("space");  // Space on the focused cell instead of a click
    QTest::newRow("Short top bit") << 113 << "00 01" << 15 << false;
    QTest::newRow("Long bit 0") << 114 << "00 00 00 2a" << 0 << true;
    QTest::newRow("Float sign") << 115 << "3f 80 00 00" << 31 << false;
    QTest::newRow("Float exponent") << 115 << "3f 80 00 00" << 23 << true;
    QTest::newRow("Double sign") << 116 << "40 05 bf 0a 8b 14 57 69" << 63 << false;
    QTest::newRow("Double last fraction bit") << 116 << "40 05 bf 0a 8b 14 57 69" << 0 << false;
    QTest::newRow("Double exponent to infinity") << 116 << "7f ef ff ff ff ff ff ff" << 52 << false;
    QTest::newRow("Long Double integer bit") << 118 << "3f ff 80 00 00 00 00 00 00 00" << 63 << false;
    QTest::newRow("Long Double exponent top") << 118 << "3f ff 80 00 00 00 00 00 00 00" << 78 << true;
  }
  void click_flips_a_bit() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    QFETCH(int, bit);
    QFETCH(bool, space);
    commit_hex(*dialog_, view_item, hex);
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    BitCell* cell = bits->cell(bit);
    QVERIFY(cell);
    if (space) {
      cell->setFocus();
      QTest::keyClick(cell, Qt::Key_Space);
    } else {
      QTest::mouseClick(cell, Qt::LeftButton);
    }
    const QString flipped = hex_with_bit_flipped(hex, bit);
    MainDialog reference;
    commit_hex(reference, view_item, flipped);
    for (const FieldId id : {FieldId::Hex, FieldId::Swapped, FieldId::Value})
      QCOMPARE(dialog_->field(id)->text(), reference.field(id)->text());
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), flipped);
    QCOMPARE(dialog_->field(FieldId::Value)->toolTip(), reference.field(FieldId::Value)->toolTip());
    verify_cells(*bits);
    QCOMPARE(cell->isChecked(), hex_bit(flipped, bit));
    QCOMPARE(AlarmCounter::alarms, 0);
    // A second flip brings the bytes back.
    QTest::mouseClick(bits->cell(bit), Qt::LeftButton);
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), hex);
  }

  // The window follows commits, View selections and steps in the dialog.
  void follows_the_dialog() {
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    verify_cells(*bits);
    type_into(dialog_->field(FieldId::Value), QStringLiteral("-1.5"));
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_Return);
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), QStringLiteral("bf f8 00 00 00 00 00 00"));
    verify_cells(*bits);
    QVERIFY(bits->cell(63)->isChecked());
    dialog_->command(113);  // Short reads 00 00
    QCOMPARE(bits->cells().size(), 16);
    verify_cells(*bits);
    QTest::keyClick(dialog_->field(FieldId::Hex), Qt::Key_Down, Qt::ControlModifier);  // wraps to ff ff
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), QStringLiteral("ff ff"));
    verify_cells(*bits);
    dialog_->command(118);
    QCOMPARE(bits->cells().size(), 80);
    verify_cells(*bits);
    QCOMPARE(bits->field_names_shown().first(), QStringLiteral("sign"));
  }

  // Cells are at least 24 pixels square, the usual least target, at a
  // scale factor of 1 as at any other.
  void cells_are_targets() {
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    for (const BitCell* cell : bits->cells()) {
      QVERIFY2(cell->width() >= 24 && cell->height() >= 24, qPrintable(QString::number(cell->width())));
      QCOMPARE(cell->width(), cell->height());
    }
  }

  // The focus ring stands out from the cell's ground, set or clear: its
  // pixels differ from the unfocused cell's all round, with a contrast of
  // at least 3 to 1 against the ground they are drawn on.
  void focus_ring_visible_data() {
    QTest::addColumn<bool>("set");
    QTest::newRow("set bit") << true;
    QTest::newRow("clear bit") << false;
  }
  void focus_ring_visible() {
    QFETCH(bool, set);
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    BitCell* cell = nullptr;
    for (BitCell* c : bits->cells())
      if (c->isChecked() == set) cell = c;
    QVERIFY(cell);
    bits->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), bits);
    bits->cells().constFirst() == cell ? bits->cells().constLast()->setFocus() : bits->cells().constFirst()->setFocus();
    const QImage plain = cell->grab().toImage();
    cell->setFocus();
    QTRY_VERIFY(cell->hasFocus());
    const QImage focused = cell->grab().toImage();
    QCOMPARE(focused.size(), plain.size());
    const auto luminance = [](QRgb c) {
      const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    };
    int ring = 0, weak = 0;
    QSet<int> rows, columns;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) {
        if (plain.pixel(x, y) == focused.pixel(x, y)) continue;
        const double a = luminance(plain.pixel(x, y)), b = luminance(focused.pixel(x, y));
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        ++(contrast >= 3 ? ring : weak);
        if (contrast >= 3) rows.insert(y), columns.insert(x);
      }
    QVERIFY2(ring >= 2 * (plain.width() - 8) * 2, qPrintable(QStringLiteral("%1 ring pixels, %2 weak").arg(ring).arg(weak)));
    QVERIFY(rows.size() >= plain.height() - 8 && columns.size() >= plain.width() - 8);  // all round
  }

  // Escape in the window closes it, as F2 does; the dialog stays.
  void escape_closes() {
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    QTest::keyClick(bits->cells().first(), Qt::Key_Escape);
    QVERIFY(!bits->isVisible());
    QVERIFY(dialog_->isVisible());
    QCOMPARE(dialog_->result(), 0);
  }

  // Tab and the arrows move between the cells, most significant first.
  void keyboard_between_cells() {
    BitsWindow* bits = open_bits();
    QVERIFY(bits);
    // A tool window counts as active while its dialog is: wait for the
    // window itself to take the keyboard.
    QTRY_COMPARE(QApplication::activeWindow(), bits);
    bits->cell(63)->setFocus();
    QTest::keyClick(bits->cell(63), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), bits->cell(62));
    QTest::keyClick(bits->cell(62), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bits->cell(61));
    QTest::keyClick(bits->cell(61), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), bits->cell(62));
    QTest::keyClick(bits->cell(62), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), bits->cell(62 - bits->cells_per_row()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), bits->cell(62));
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), QStringLiteral("40 05 bf 0a 8b 14 57 69"));  // nothing flipped
    // Tab stays among the cells, from the last to the first; the dialog's
    // Tab stays among its fields.
    bits->cell(0)->setFocus();
    QTest::keyClick(bits->cell(0), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bits->cell(63));
    QTest::keyClick(bits->cell(63), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), bits->cell(0));
    dialog_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), dialog_);
    dialog_->field(FieldId::Value)->setFocus();
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog_->field(FieldId::Hex));
  }
};

QTEST_MAIN(BitsWindowTest)
#include "bits_window_test.moc"
