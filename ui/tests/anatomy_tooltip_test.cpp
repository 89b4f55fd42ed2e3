// The tooltip of the three fields: the anatomy of the stored encoding for
// encodings of every class, its quorvex-cli command as a shell reads it,
// and that it follows every update of the fields.
//
// The expected class of each encoding is worked out by hand from its bits
// and the sign, the exponent field and the significand field are cut out
// of the Hex text here; names, notes and the reserved exponent words are
// the core's.
#include <QAccessible>
#include <QHelpEvent>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "anatomy_tooltip.h"
#include "dialog_driver.h"
#include "encoding_anatomy.h"
#include "entry_field.h"
#include "hex_text.h"
#include "host_texts.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

// The floating layouts: field widths in bits and the exponent bias.
struct Layout {
  TypeMode mode;
  int exponent_bits;
  int significand_bits;  // stored, the 80-bit integer bit included
  int bias;
};
constexpr Layout kLayouts[] = {
    {TypeMode::Float, 8, 23, 127},
    {TypeMode::Double, 11, 52, 1023},
    {TypeMode::LongDouble, 15, 64, 16383},
};

// quorvex-cli's --type names, as its usage gives them.
const QMap<int, QString> kCliTypes{{TypeMode::Short.flag, "short"},   {TypeMode::Long.flag, "long"},
                                   {TypeMode::Float.flag, "float"},   {TypeMode::Double.flag, "double"},
                                   {TypeMode::LongDouble.flag, "long-double"}};

__extension__ typedef unsigned __int128 Bits;  // the 80 bits of a Long Double fit

Bits bits_of_hex(const QString& hex) {
  Bits bits = 0;
  for (const QString& byte : hex.split(u' ')) bits = bits << 8 | byte.toUInt(nullptr, 16);
  return bits;
}

QString hex_digits(Bits value, int bits) {
  QString digits;
  for (int i = (bits + 3) / 4 - 1; i >= 0; --i) digits += QChar("0123456789abcdef"[int(value >> (4 * i) & 15)]);
  return digits;
}

QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

ValueStore store_of(const TypeMode& mode, const QString& hex) {
  ValueStore store;
  const std::string text = hex.toStdString();
  parse_reversed(text, mode.bytes, store);
  return store;
}

// The tooltip's last line, naming the keys.
const QString kKeysLine = QStringLiteral("Keys: Ctrl+Up / Ctrl+Down next value above / below, F2 Bits window");

// The tooltip's command line.
QString command_line(const QString& tooltip) {
  for (const QString& line : tooltip.split(u'\n'))
    if (line.startsWith(QStringLiteral("Exact value: ")) || line.startsWith(QStringLiteral("In full: "))) return line;
  return {};
}

// The tooltip for the Hex text `hex` in `mode`, of class `expected`.
QString expected_tooltip(const TypeMode& mode, const QString& hex, EncodingClass expected, bool indefinite) {
  const int n = mode.bytes;
  const Bits bits = bits_of_hex(hex);
  const EncodingClassInfo& info = encoding_class_info(expected);
  const QString note = indefinite ? qstring(kIndefiniteNote) : qstring(info.note);
  QStringList lines{"Class: " + qstring(info.name) + (note.isEmpty() ? QString() : " (" + note + ")"),
                    QStringLiteral("Sign: %1").arg(int(bits >> (8 * n - 1)))};
  for (const Layout& layout : kLayouts) {
    if (layout.mode != mode) continue;
    const auto exponent = int(bits >> layout.significand_bits & ((1u << layout.exponent_bits) - 1));
    const bool reserved = exponent == 0 || exponent == (1 << layout.exponent_bits) - 1;
    const QString meaning =
        reserved ? qstring(encoding_anatomy(store_of(mode, hex), mode)->fields->reserved_exponent)
                 : QString::number(exponent - layout.bias);
    lines << "Exponent: " + hex_digits(Bits(exponent), layout.exponent_bits) + " (" + meaning + ")"
          << "Significand: " + hex_digits(bits & ((Bits{1} << layout.significand_bits) - 1), layout.significand_bits);
  }
  if (const auto lossless = host_lossless_texts(mode, store_of(mode, hex), expected))
    lines << "Shortest: " + lossless->first << "Hex float: " + lossless->second;
  // The command gives the exact value where the encoding denotes one.
  auto exact = std::make_unique<ExactDecimalBuffer>();
  const bool has_value = exact_decimal(store_of(mode, hex), mode, *exact).has_value();
  lines << QStringLiteral("%1: quorvex-cli -t %2 -x '%3' --explain")
               .arg(has_value ? "Exact value" : "In full", kCliTypes[mode.flag], hex)
        << kKeysLine;
  return lines.join(u'\n');
}

// Runs `script` with bash; its standard output.
QString bash(const QString& script) {
  QProcess shell;
  shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
  if (!shell.waitForFinished(10000) || shell.exitCode() != 0) return QStringLiteral("<bash failed>");
  return QString::fromUtf8(shell.readAllStandardOutput());
}

// The words a shell makes of the tooltip's command, without the program name.
QStringList command_words(const QString& tooltip) {
  const QString line = command_line(tooltip);
  const QString command = line.mid(line.indexOf(QStringLiteral("quorvex-cli")));
  const QString words = bash("quorvex-cli() { printf '%s\\n' \"$@\"; }; " + command);
  return words.split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class AnatomyTooltipTest : public OpenDialogTest {
  Q_OBJECT

 private:
  QString hex_text() const { return dialog_->field(FieldId::Hex)->text(); }

  // All three fields carry `expected`, as plain text.
  void verify_tooltips(const QString& expected) {
    for (const FieldId id : kEntryFields) {
      const QString tooltip = dialog_->field(id)->toolTip();
      QCOMPARE(tooltip, expected);
      QVERIFY(!Qt::mightBeRichText(tooltip));
    }
  }

 private slots:
  void encodings_of_every_class_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<EncodingClass>("encoding_class");
    QTest::addColumn<bool>("indefinite");
    using C = EncodingClass;
    const struct {
      int item;
      const char* hex;
      EncodingClass encoding_class;
      bool indefinite = false;
    } rows[] = {
        {113, "00 00", C::Integer},
        {113, "80 00", C::Integer},
        {114, "7f ff ff ff", C::Integer},
        {114, "ff ff ff ff", C::Integer},

        {115, "00 00 00 00", C::Zero},
        {115, "80 00 00 00", C::Zero},
        {115, "00 00 00 01", C::Subnormal},
        {115, "80 7f ff ff", C::Subnormal},
        {115, "00 80 00 00", C::Normal},
        {115, "3d cc cc cd", C::Normal},
        {115, "ff 7f ff ff", C::Normal},
        {115, "ff 80 00 00", C::Infinity},
        {115, "7f c0 00 00", C::QuietNaN},
        {115, "ff c0 00 00", C::QuietNaN, true},
        {115, "ff c0 00 01", C::QuietNaN},
        {115, "7f 80 00 01", C::SignallingNaN},

        {116, "80 00 00 00 00 00 00 00", C::Zero},
        {116, "00 0f ff ff ff ff ff ff", C::Subnormal},
        {116, "3f b9 99 99 99 99 99 9a", C::Normal},
        {116, "c3 30 00 00 00 00 00 00", C::Normal},
        {116, "7f f0 00 00 00 00 00 00", C::Infinity},
        {116, "ff f8 00 00 00 00 00 00", C::QuietNaN, true},
        {116, "7f f8 00 00 00 00 00 01", C::QuietNaN},
        {116, "ff f4 00 00 00 00 00 00", C::SignallingNaN},

        {118, "00 00 00 00 00 00 00 00 00 00", C::Zero},
        {118, "80 00 00 00 00 00 00 00 00 00", C::Zero},
        {118, "00 00 00 00 00 00 00 00 00 01", C::Denormal},
        {118, "80 00 7f ff ff ff ff ff ff ff", C::Denormal},
        {118, "00 00 80 00 00 00 00 00 00 00", C::PseudoDenormal},
        {118, "80 00 ff ff ff ff ff ff ff ff", C::PseudoDenormal},
        {118, "3f ff 80 00 00 00 00 00 00 00", C::Normal},
        {118, "7f fe ff ff ff ff ff ff ff ff", C::Normal},
        {118, "3f ff 40 00 00 00 00 00 00 00", C::Unnormal},
        {118, "00 01 00 00 00 00 00 00 00 01", C::Unnormal},
        {118, "3f ff 00 00 00 00 00 00 00 00", C::PseudoZero},
        {118, "ff ff 80 00 00 00 00 00 00 00", C::Infinity},
        {118, "7f ff 00 00 00 00 00 00 00 00", C::PseudoInfinity},
        {118, "7f ff c0 00 00 00 00 00 00 01", C::QuietNaN},
        {118, "ff ff c0 00 00 00 00 00 00 00", C::QuietNaN, true},
        {118, "7f ff 80 00 00 00 00 00 00 01", C::SignallingNaN},
        {118, "7f ff 40 00 00 00 00 00 00 00", C::PseudoNaN},
        {118, "ff ff 00 00 00 00 00 00 00 01", C::PseudoNaN},
    };
    for (const auto& row : rows)
      QTest::newRow(row.hex) << row.item << QString(row.hex) << row.encoding_class << row.indefinite;
  }
  void encodings_of_every_class() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    QFETCH(EncodingClass, encoding_class);
    QFETCH(bool, indefinite);
    commit_hex(*dialog_, view_item, hex);
    QCOMPARE(hex_text(), hex);
    const TypeMode mode = *type_mode_for_menu_item(view_item);
    verify_tooltips(expected_tooltip(mode, hex, encoding_class, indefinite));
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // The command is one a shell runs as it reads: quorvex-cli with the type
  // and the Hex text as single words; run, it shows the same bytes as the
  // same type, and the anatomy lines the tooltip shows.
  void command_for_the_shell_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::newRow("Short") << 113 << "80 01";
    QTest::newRow("Long") << 114 << "00 00 00 2a";
    QTest::newRow("Float") << 115 << "7f c0 00 00";
    QTest::newRow("Double") << 116 << "3f b9 99 99 99 99 99 9a";
    QTest::newRow("Long Double") << 118 << "00 00 80 00 00 00 00 00 00 00";
  }
  void command_for_the_shell() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    commit_hex(*dialog_, view_item, hex);
    const TypeMode& info = *type_mode_for_menu_item(view_item);
    const QString tooltip = dialog_->field(FieldId::Value)->toolTip();
    QCOMPARE(command_words(tooltip), (QStringList{"-t", kCliTypes[info.flag], "-x", hex, "--explain"}));

    const QString line = command_line(tooltip);
    const QString arguments = line.mid(line.indexOf(QStringLiteral("quorvex-cli")) + int(std::strlen("quorvex-cli")));
    const QStringList printed = bash(QStringLiteral("'" QUORVEX_CLI "'") + arguments).split(u'\n');
    QVERIFY2(printed.contains("Hex: " + hex), qPrintable(printed.join(u'|')));
    QVERIFY2(printed.contains("Type: " + qstring(info.label)), qPrintable(printed.join(u'|')));
    // The tooltip's anatomy lines (class to significand) are the printed
    // anatomy's first lines.
    QStringList anatomy;
    for (const QString& tooltip_line : tooltip.split(u'\n'))
      if (QRegularExpression(QStringLiteral("^(Class|Sign|Exponent|Significand): ")).match(tooltip_line).hasMatch())
        anatomy << tooltip_line;
    QVERIFY(anatomy.size() >= 2);
    QCOMPARE(printed.mid(4, anatomy.size()), anatomy);
  }

  // Any word comes through a shell as one word, exactly.
  void shell_quoting_data() {
    QTest::addColumn<QString>("word");
    QTest::newRow("hex text") << "3f f0 00 00";
    QTest::newRow("empty") << "";
    QTest::newRow("single quotes") << "it's '' '";
    QTest::newRow("expansions") << "$HOME `id` $(id) ${x} * ? [a] ~ !";
    QTest::newRow("separators") << "a;b|c&d>e<f\\g\"h\ti\nj";
  }
  void shell_quoting() {
    QFETCH(QString, word);
    const QString script = "f() { printf '%s' \"$#:$1\"; }; f " + shell_quoted(word.toStdString());
    QCOMPARE(bash(script), "1:" + word);
  }

  // The tooltips follow the initial refresh, commits, selections and steps;
  // a rejected commit and typing without a commit leave them as they were.
  void follows_every_update() {
    verify_tooltips(expected_tooltip(TypeMode::Double, hex_text(), EncodingClass::Normal, false));
    QCOMPARE(hex_text(), QStringLiteral("40 05 bf 0a 8b 14 57 69"));

    type_into(dialog_->field(FieldId::Value), QStringLiteral("-0"));
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_Return);
    QCOMPARE(hex_text(), QStringLiteral("80 00 00 00 00 00 00 00"));
    const QString negative_zero = expected_tooltip(TypeMode::Double, hex_text(), EncodingClass::Zero, false);
    verify_tooltips(negative_zero);

    type_into(dialog_->field(FieldId::Value), QStringLiteral("1.2.3"));
    verify_tooltips(negative_zero);
    when_modal_opens(dialog_, [](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      box->button(QMessageBox::Ok)->click();
    });
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_Return);
    verify_tooltips(negative_zero);

    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(hex_text(), QStringLiteral("00 00 00 00 00 00 00 01"));
    verify_tooltips(expected_tooltip(TypeMode::Double, hex_text(), EncodingClass::Subnormal, false));

    dialog_->command(113);  // Short reads the low bytes 00 01
    QCOMPARE(hex_text(), QStringLiteral("00 01"));
    verify_tooltips(expected_tooltip(TypeMode::Short, hex_text(), EncodingClass::Integer, false));

    dialog_->command(118);  // Long Double widens the Double
    QCOMPARE(hex_text(), QStringLiteral("3b cd 80 00 00 00 00 00 00 00"));
    verify_tooltips(expected_tooltip(TypeMode::LongDouble, hex_text(), EncodingClass::Normal, false));
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // Hovering shows the tooltip as it is; a screen reader gets it as the
  // field's description.
  void shown_on_hover() {
    commit_hex(*dialog_, 118, QStringLiteral("00 00 80 00 00 00 00 00 00 00"));
    for (const FieldId id : kEntryFields) {
      EntryField* field = dialog_->field(id);
      QHelpEvent hover(QEvent::ToolTip, field->rect().center(), field->mapToGlobal(field->rect().center()));
      QApplication::sendEvent(field, &hover);
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), field->toolTip());
      QVERIFY(QToolTip::text().startsWith(QStringLiteral("Class: pseudo-denormal (")));
      QToolTip::hideText();
      QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), field->toolTip());
    }
  }
};

QTEST_MAIN(AnatomyTooltipTest)
#include "anatomy_tooltip_test.moc"
