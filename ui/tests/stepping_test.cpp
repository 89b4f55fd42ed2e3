// Ctrl+Up and Ctrl+Down in the three fields: the stored value steps to its
// neighbour exactly as committing the neighbour's Hex text would, or the
// warning alarm sounds where there is none; the focus and the active field
// stay.
//
// The neighbours are a table of bit patterns; those of Float and Double are
// checked against the host's nextafter as well.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "dialog_driver.h"
#include "entry_field.h"
#include "type_mode.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

// Unscoped, so a row can carry the key in an int column and the tests can cast it back with
// Key(key).
enum Key { kUp, kDown };

// What a step may change on screen, held as copies so that a later read can be compared with an
// earlier one. The tooltip is the Hex field's.
struct FieldTexts {
  QString hex, swapped, value, tooltip;
  friend bool operator==(const FieldTexts&, const FieldTexts&) = default;
};

FieldTexts texts_of(const MainDialog& dialog) {
  return {dialog.field(FieldId::Hex)->text(), dialog.field(FieldId::Swapped)->text(),
          dialog.field(FieldId::Value)->text(), dialog.field(FieldId::Hex)->toolTip()};
}

// Writes the most significant byte first, as the Hex field shows it. The shift binds before the
// mask: 0x3f800000 with 4 bytes gives "3f 80 00 00".
QString hex_of_bits(std::uint64_t bits, int bytes) {
  QStringList out;
  for (int i = bytes - 1; i >= 0; --i) out << QStringLiteral("%1").arg(bits >> (8 * i) & 0xff, 2, 16, QChar(u'0'));
  return out.join(u' ');
}

// Inverse of hex_of_bits for up to eight bytes; a ten-byte Long Double text would push its first
// two bytes out of the result. "40 00" gives 0x40, then 0x4000.
std::uint64_t bits_of_hex(const QString& hex) {
  std::uint64_t bits = 0;
  for (const QString& byte : hex.split(u' ')) bits = bits << 8 | byte.toUInt(nullptr, 16);
  return bits;
}

// The host's neighbour of a Float or Double Hex text; empty for a NaN or
// the outward step of an infinity, where the host has none either.
template <typename T, typename Bits>
QString host_neighbour(const QString& hex, Key key) {
  // Bits must be as wide as T, since the memcpy calls below copy the object representation in both
  // directions.
  const auto bits = static_cast<Bits>(bits_of_hex(hex));
  T value;
  std::memcpy(&value, &bits, sizeof value);
  const T towards = key == kUp ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
  // nextafter would return the NaN or the infinity itself here, and its text would not match the
  // empty entry of the table. The inward step of an infinity goes on and yields the largest finite
  // value.
  if (std::isnan(value) || value == towards) return {};
  // From either zero this gives the smallest subnormal with the sign of the direction, so +0 down
  // is 80 00 00 01 and the two zeros are never each other's neighbour.
  const T next = std::nextafter(value, towards);
  Bits next_bits;
  std::memcpy(&next_bits, &next, sizeof next_bits);
  return hex_of_bits(next_bits, sizeof next_bits);
}

}  // namespace

// The cases that commit nothing first rely on the dialog opening as a Double with Hex text 40 05
// bf 0a 8b 14 57 69, and the alarm checks rely on a count that starts at 0.
class SteppingTest : public OpenDialogTest {
  Q_OBJECT

 private:
  static void press(QWidget* field, Key key) {
    QTest::keyClick(field, key == kUp ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
  }

 private slots:
  // The column types must match the QFETCH types in neighbours() exactly. Both byte texts are in
  // the order of the Hex field, even where the key goes to Swapped or Value.
  void neighbours_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("to");  // empty: no neighbour, the alarm
    const FieldId H = FieldId::Hex, S = FieldId::Swapped, V = FieldId::Value;
    // Integers wrap at their width. For floating types "up" means towards +infinity, so a negative
    // value loses magnitude: ff 80 00 00 goes up to ff 7f ff ff. A Long Double keeps its leading
    // mantissa bit explicitly, so non-canonical patterns step by their value: 40 00 40 00... is 2
    // x 0.5 = 1, and its upper neighbour is the canonical 3f ff 80 00... 01.
    const struct {
      const char* name;
      int item;
      const char* from;
      Key key;
      FieldId field;
      const char* to;
    } rows[] = {
        {"Short: wraps up", 113, "7f ff", kUp, H, "80 00"},
        {"Short: -1 up to 0", 113, "ff ff", kUp, S, "00 00"},
        {"Long: 0 down wraps", 114, "00 00 00 00", kDown, V, "ff ff ff ff"},

        {"Float: binade, 2 down", 115, "40 00 00 00", kDown, H, "3f ff ff ff"},
        {"Float: binade, up to 2", 115, "3f ff ff ff", kUp, S, "40 00 00 00"},
        {"Float: +0 up", 115, "00 00 00 00", kUp, V, "00 00 00 01"},
        {"Float: +0 down", 115, "00 00 00 00", kDown, H, "80 00 00 01"},
        {"Float: -0 up", 115, "80 00 00 00", kUp, S, "00 00 00 01"},
        {"Float: -0 down", 115, "80 00 00 00", kDown, V, "80 00 00 01"},
        {"Float: largest up to infinity", 115, "7f 7f ff ff", kUp, H, "7f 80 00 00"},
        {"Float: +infinity up", 115, "7f 80 00 00", kUp, S, ""},
        {"Float: -infinity up", 115, "ff 80 00 00", kUp, V, "ff 7f ff ff"},
        {"Float: quiet NaN down", 115, "7f c0 00 00", kDown, H, ""},
        {"Float: signalling NaN up", 115, "ff 80 00 01", kUp, S, ""},

        {"Double: binade, 1 down", 116, "3f f0 00 00 00 00 00 00", kDown, V, "3f ef ff ff ff ff ff ff"},
        {"Double: binade, up to 1", 116, "3f ef ff ff ff ff ff ff", kUp, H, "3f f0 00 00 00 00 00 00"},
        {"Double: -1 down", 116, "bf f0 00 00 00 00 00 00", kDown, S, "bf f0 00 00 00 00 00 01"},
        {"Double: subnormal up to normal", 116, "00 0f ff ff ff ff ff ff", kUp, V, "00 10 00 00 00 00 00 00"},
        {"Double: +0 down", 116, "00 00 00 00 00 00 00 00", kDown, H, "80 00 00 00 00 00 00 01"},
        {"Double: -0 up", 116, "80 00 00 00 00 00 00 00", kUp, S, "00 00 00 00 00 00 00 01"},
        {"Double: smallest negative up to -0", 116, "80 00 00 00 00 00 00 01", kUp, V, "80 00 00 00 00 00 00 00"},
        {"Double: +infinity down", 116, "7f f0 00 00 00 00 00 00", kDown, H, "7f ef ff ff ff ff ff ff"},
        {"Double: -infinity down", 116, "ff f0 00 00 00 00 00 00", kDown, S, ""},
        {"Double: indefinite up", 116, "ff f8 00 00 00 00 00 00", kUp, V, ""},
        {"Double: signalling NaN down", 116, "7f f0 00 00 00 00 00 01", kDown, H, ""},

        {"Long Double: binade, 1 down", 118, "3f ff 80 00 00 00 00 00 00 00", kDown, S,
         "3f fe ff ff ff ff ff ff ff ff"},
        {"Long Double: binade, up to 1", 118, "3f fe ff ff ff ff ff ff ff ff", kUp, V,
         "3f ff 80 00 00 00 00 00 00 00"},
        {"Long Double: denormal up to normal", 118, "00 00 7f ff ff ff ff ff ff ff", kUp, H,
         "00 01 80 00 00 00 00 00 00 00"},
        {"Long Double: +0 up", 118, "00 00 00 00 00 00 00 00 00 00", kUp, S, "00 00 00 00 00 00 00 00 00 01"},
        {"Long Double: -0 down", 118, "80 00 00 00 00 00 00 00 00 00", kDown, V, "80 00 00 00 00 00 00 00 00 01"},
        {"Long Double: pseudo-denormal, from 2^-16382", 118, "00 00 80 00 00 00 00 00 00 00", kDown, H,
         "00 00 7f ff ff ff ff ff ff ff"},
        {"Long Double: unnormal 1, up", 118, "40 00 40 00 00 00 00 00 00 00", kUp, S,
         "3f ff 80 00 00 00 00 00 00 01"},
        {"Long Double: pseudo-zero down", 118, "3f ff 00 00 00 00 00 00 00 00", kDown, V,
         "80 00 00 00 00 00 00 00 00 01"},
        {"Long Double: largest up to infinity", 118, "7f fe ff ff ff ff ff ff ff ff", kUp, H,
         "7f ff 80 00 00 00 00 00 00 00"},
        {"Long Double: +infinity up", 118, "7f ff 80 00 00 00 00 00 00 00", kUp, S, ""},
        {"Long Double: -infinity up", 118, "ff ff 80 00 00 00 00 00 00 00", kUp, V, "ff fe ff ff ff ff ff ff ff ff"},
        {"Long Double: pseudo-infinity down", 118, "7f ff 00 00 00 00 00 00 00 00", kDown, H, ""},
        {"Long Double: pseudo-NaN up", 118, "7f ff 40 00 00 00 00 00 00 00", kUp, S, ""},
        {"Long Double: quiet NaN down", 118, "ff ff c0 00 00 00 00 00 00 00", kDown, V, ""},
    };
    for (const auto& row : rows)
      QTest::newRow(row.name) << row.item << QString(row.from) << int{row.key} << row.field << QString(row.to);
  }
  void neighbours() {
    QFETCH(int, view_item);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(FieldId, field);
    QFETCH(QString, to);
    // Checks the table before the dialog is touched, so a wrong entry fails here and not as a
    // stepping error. A null QString equals an empty one, which covers the rows without a
    // neighbour. The extra parentheses keep the template's comma from splitting the macro
    // arguments.
    if (view_item == 115) QCOMPARE(to, (host_neighbour<float, std::uint32_t>(from, Key(key))));
    if (view_item == 116) QCOMPARE(to, (host_neighbour<double, std::uint64_t>(from, Key(key))));

    commit_hex(*dialog_, view_item, from);
    // The pattern must be stored unaltered; were an unnormal or a signalling NaN normalised on
    // commit, the step would start from another pattern than the row names.
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), from);
    EntryField* edit = dialog_->field(field);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Taken after the click, so that a difference found later comes from the key press.
    const FieldTexts before = texts_of(*dialog_);
    press(edit, Key(key));

    if (to.isEmpty()) {
      // Exactly one alarm: a second one for the same key press would fail too.
      QCOMPARE(AlarmCounter::alarms, 1);
      QVERIFY(texts_of(*dialog_) == before);
    } else {
      // Read before the reference dialog exists, so its commit cannot affect this count.
      QCOMPARE(AlarmCounter::alarms, 0);
      // What committing the neighbour's Hex text shows, in a dialog of its own.
      MainDialog reference;
      commit_hex(reference, view_item, to);
      const FieldTexts expected = texts_of(reference);
      const FieldTexts stepped = texts_of(*dialog_);
      // Compared with the table, so that the expected bits do not depend on what the reference
      // dialog shows; the other texts have no table entry and come from the reference.
      QCOMPARE(stepped.hex, to);
      QCOMPARE(stepped.swapped, expected.swapped);
      QCOMPARE(stepped.value, expected.value);
      QCOMPARE(stepped.tooltip, expected.tooltip);
    }
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(dialog_->active_field(), field);
    // A step must not change the type. The lookup is dereferenced directly, so a row's item has to
    // be one that it knows.
    QCOMPARE(dialog_->type_label()->text(), QString(type_mode_for_menu_item(view_item)->label.data()));
  }

  // Steps repeat and undo each other; text typed but not committed gives
  // way to the stepped value; Enter afterwards commits the field as shown.
  void step_and_step_back() {
    EntryField* value = dialog_->field(FieldId::Value);
    // Read before the typing below, which would otherwise put "1.5" into the expected Value text.
    const FieldTexts start = texts_of(*dialog_);
    type_into(value, QStringLiteral("1.5"));  // not committed
    press(value, kUp);
    press(value, kUp);
    // Two steps from the stored ...69 give ...6b. Had the typed 1.5 been taken as the start, the
    // text would begin with 3f f8.
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), QStringLiteral("40 05 bf 0a 8b 14 57 6b"));
    press(value, kDown);
    press(value, kDown);
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), start.hex);
    QCOMPARE(dialog_->field(FieldId::Swapped)->text(), start.swapped);
    QCOMPARE(value->text(), start.value);
    // Commits the decimal text now shown, which must convert back to the same 64 bits. A leftover
    // "1.5" would be stored here instead.
    QTest::keyClick(value, Qt::Key_Return);
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), start.hex);
    QCOMPARE(QApplication::focusWidget(), value);
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // Only Ctrl with the arrows steps, from the keypad too; the other
  // chords of the arrows are the field's own and insert nothing.
  void step_keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("hex");
    const QString start = QStringLiteral("40 05 bf 0a 8b 14 57 69");
    QTest::newRow("Ctrl+Up") << int{Qt::Key_Up} << int{Qt::ControlModifier} << "40 05 bf 0a 8b 14 57 6a";
    QTest::newRow("Ctrl+Down") << int{Qt::Key_Down} << int{Qt::ControlModifier} << "40 05 bf 0a 8b 14 57 68";
    // The keypad flag comes on top of Ctrl, so a field that compared the modifiers with Ctrl alone
    // would miss this step.
    QTest::newRow("keypad Ctrl+Up") << int{Qt::Key_Up} << int{Qt::ControlModifier | Qt::KeypadModifier}
                                    << "40 05 bf 0a 8b 14 57 6a";
    // This row and the two after it expect the starting text, meaning that no step took place.
    QTest::newRow("Up") << int{Qt::Key_Up} << int{Qt::NoModifier} << start;
    QTest::newRow("Shift+Ctrl+Down") << int{Qt::Key_Down} << int{Qt::ShiftModifier | Qt::ControlModifier} << start;
    QTest::newRow("Alt+Up") << int{Qt::Key_Up} << int{Qt::AltModifier} << start;
  }
  void step_keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Runs the row's chord in the three fields in turn; the commit at the end of the loop undoes a
    // step, without which the second field would start from ...6a or ...68.
    for (const FieldId id : kEntryFields) {
      EntryField* edit = dialog_->field(id);
      // Kept for the chords that do not step, where the field's own text must come through
      // unchanged.
      const QString shown = edit->text();
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      QTEST(dialog_->field(FieldId::Hex)->text(), "hex");
      // An unchanged Hex text alone would not reveal characters inserted but not yet committed, so
      // the field's text is checked as well. After a step it may rightly differ.
      if (dialog_->field(FieldId::Hex)->text() == QStringLiteral("40 05 bf 0a 8b 14 57 69"))
        QCOMPARE(edit->text(), shown);
      QCOMPARE(QApplication::focusWidget(), edit);
      // Back to the start for the next field.
      commit_hex(*dialog_, 116, QStringLiteral("40 05 bf 0a 8b 14 57 69"));
    }
    // Covers the chords that do not step too: they are ignored in silence, not refused with the
    // alarm.
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // The step keys are the fields' before any shortcut of the dialog.
  void before_shortcuts() {
    // A child of the dialog but on the stack, so it has to be destroyed before the dialog, which
    // would otherwise delete it.
    QAction shortcut(QStringLiteral("Up"), dialog_);
    shortcut.setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Up));
    // Being a child is not enough: a shortcut is active only once its action is added to a widget.
    // Without this line the count below would stay 0 whatever the field did.
    dialog_->addAction(&shortcut);
    int triggered = 0;
    connect(&shortcut, &QAction::triggered, this, [&triggered] { ++triggered; });
    QTest::keyClick(dialog_->field(FieldId::Hex), Qt::Key_Up, Qt::ControlModifier);
    // Both checks are needed: the step shows that the field got the key, the zero count that the
    // action did not get it as well.
    QCOMPARE(dialog_->field(FieldId::Hex)->text(), QStringLiteral("40 05 bf 0a 8b 14 57 6a"));
    QCOMPARE(triggered, 0);
  }
};

// Creates the QApplication that the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(SteppingTest)
#include "stepping_test.moc"
