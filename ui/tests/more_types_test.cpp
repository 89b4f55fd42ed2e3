// View -> More Types: every type of quorvex-cli beyond the five, from the
// type table.  Each is checked against quorvex-cli itself, run on the
// same actions: the menu's labels are its Type lines, the fields its
// Hex, byteswapped and Value lines, a text it rejects brings up the error
// box, and the Bits window, the tooltip, the steps and the copy items
// show what its --explain lines say.
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <random>

#include "anatomy_tooltip.h"
#include "bits_window.h"
#include "cli_run.h"
#include "dialog_driver.h"
#include "resources/menu.h"
#include "type_mode.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

QString to_qstring(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// The types of More Types, as rows of the table after the five.
QList<const TypeMode*> more_types() {
  QList<const TypeMode*> types;
  for (std::size_t i = kTypeModes.size(); i < kAllTypeModes.size(); ++i) types.append(&kAllTypeModes[i]);
  return types;
}

// Its More Types item: the table's row of the type, after the five.
int item_of(const TypeMode& info) {
  const auto row = std::find(kAllTypeModes.begin(), kAllTypeModes.end(), info);
  return kMoreTypesFirstItem + static_cast<int>(row - kAllTypeModes.begin());
}

QString without_mnemonic(QString text) { return text.remove(u'&'); }

// Bytes of a random encoding of `n` bytes as a Hex text.
QString random_hex(std::mt19937& random, int n) {
  QStringList bytes;
  for (int i = 0; i < n; ++i) bytes << QStringLiteral("%1").arg(random() & 0xff, 2, 16, QChar(u'0'));
  return bytes.join(u' ');
}

}  // namespace

class MoreTypesTest : public OpenDialogTest {
  Q_OBJECT

 private:
  EntryField* field(FieldId id) const { return dialog_->field(id); }

  // The dialog's four texts against quorvex-cli's for the same actions.
  void verify_like_cli(const QStringList& actions, const QString& typed_value = {}) {
    const CliRun cli = run_cli(actions);
    QCOMPARE(cli.status, 0);
    QCOMPARE(field(FieldId::Hex)->text(), cli.line("Hex"));
    QCOMPARE(field(FieldId::Swapped)->text(), cli.line("Hex - byteswapped"));
    QCOMPARE(field(FieldId::Value)->text(), typed_value.isEmpty() ? cli.line("Value") : typed_value);
    QCOMPARE(dialog_->type_label()->text(), cli.line("Type"));
  }

  // Opens View -> More Types with the mouse and chooses the item.
  void choose_with_the_mouse(const TypeMode& info) {
    QMenuBar* bar = dialog_->menu().widget();
    QMenu* view = dialog_->menu().submenu(kViewMenu);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), view);
    QMenu* more = dialog_->menu().submenu(kMoreTypesMenu);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(more->menuAction()).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), more);
    QAction* item = dialog_->menu().item(item_of(info));
    QTest::mouseClick(more, Qt::LeftButton, {}, more->actionGeometry(item).center());
    QTRY_VERIFY(!view->isVisible());
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
  }

 private slots:
  // Below the five and a separator, one item per other type, labelled as
  // quorvex-cli's Type line names it, in the table's order; the View menu
  // checks the type chosen.
  void menu_lists_every_other_type() {
    QMenu* view = dialog_->menu().submenu(kViewMenu);
    QMenu* more = dialog_->menu().submenu(kMoreTypesMenu);
    QVERIFY(more);
    const QList<QAction*> view_actions = view->actions();
    QCOMPARE(view_actions[5]->isSeparator(), true);
    QCOMPARE(view_actions[6], more->menuAction());
    QCOMPARE(more->menuAction()->text(), QStringLiteral("&More Types"));

    // quorvex-cli --list-types, one Type line per type (an alias names the
    // same type as the name before it).
    QProcess list;
    list.start(QStringLiteral(QUORVEX_CLI), {QStringLiteral("--list-types")});
    QVERIFY(list.waitForFinished());
    QStringList labels;
    for (const QString& name : QString::fromLatin1(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      const QString label = run_cli({QStringLiteral("-t"), name}).line("Type");
      if (labels.isEmpty() || labels.back() != label) labels << label;
    }
    QCOMPARE(labels.mid(0, 5), (QStringList{"Short", "Long", "Float", "Double", "Long Double"}));
    QStringList items;
    for (const QAction* action : more->actions()) items << without_mnemonic(action->text());
    QCOMPARE(items, labels.mid(5));
    QVERIFY(items.contains(QStringLiteral("Float8 E4M3FN")) && items.contains(QStringLiteral("BFloat16")));

    for (const TypeMode* info : more_types()) {
      dialog_->command(item_of(*info));
      dialog_->init_menu(kMoreTypesMenu);
      QStringList checked;
      for (const QAction* action : view->actions() + more->actions())
        if (action->isChecked() && action != dialog_->menu().item(kViewBits)) checked << without_mnemonic(action->text());
      QCOMPARE(checked, QStringList{to_qstring(info->label)});
    }
  }

  // Choosing a type reads the stored bytes as -t does; Hex and Swapped
  // commits and Value commits of every kind of text then follow quorvex-cli,
  // texts typed key by key.  Value texts are read as C reads them, up to
  // 256 characters.
  void fields_follow_quorvex_cli_data() {
    QTest::addColumn<int>("row");  // in kAllTypeModes
    for (const TypeMode* info : more_types())
      QTest::newRow(info->command_name.data()) << static_cast<int>(info - kAllTypeModes.data());
  }
  void fields_follow_quorvex_cli() {
    QFETCH(int, row);
    const TypeMode& info = kAllTypeModes[static_cast<std::size_t>(row)];
    const QString name = to_qstring(info.command_name);
    choose_with_the_mouse(info);
    verify_like_cli({"-t", name});
    QCOMPARE(field(FieldId::Hex)->text_limit(), info.hex_limit);
    QCOMPARE(field(FieldId::Value)->text_limit(), 256);
    if (QTest::currentTestFailed()) return;

    std::mt19937 random(static_cast<unsigned>(row));
    for (int i = 0; i < 4; ++i) {
      const QString hex = random_hex(random, info.bytes);
      type_into(field(FieldId::Hex), hex);
      QTest::keyClick(field(FieldId::Hex), Qt::Key_Return);
      verify_like_cli({"-t", name, "-x", hex});
      if (QTest::currentTestFailed()) return;
      QStringList swapped = hex.split(u' ');
      std::reverse(swapped.begin(), swapped.end());
      type_into(field(FieldId::Swapped), swapped.join(u' '));
      QTest::keyClick(field(FieldId::Swapped), Qt::Key_Return);
      verify_like_cli({"-t", name, "-s", swapped.join(u' ')});
      if (QTest::currentTestFailed()) return;
    }
    const QString long_text = "0." + QString(250, u'0') + "1";  // 253 characters
    for (const QString& value : {QStringLiteral("1.5"), QStringLiteral("-0.1"), QStringLiteral("0x1.8p+1"),
                                 QStringLiteral("  100 "), QStringLiteral("-inf"), QStringLiteral("nan"),
                                 QStringLiteral("1e-9"), QStringLiteral("0x7f"), long_text}) {
      const CliRun cli = run_cli({"-t", name, "-v", value});
      type_into(field(FieldId::Value), value);
      QCOMPARE(field(FieldId::Value)->text(), value);  // every character typed was taken
      if (cli.status == 0) {
        QTest::keyClick(field(FieldId::Value), Qt::Key_Return);
        verify_like_cli({"-t", name, "-v", value}, value);
        if (QTest::currentTestFailed()) return;
        continue;
      }
      // Rejected by quorvex-cli: the error box, with the whole text;
      // nothing else changes.
      QCOMPARE(cli.status, 1);
      QVERIFY(cli.standard_error.startsWith("You wrongly entered...: "));
      const QString hex = field(FieldId::Hex)->text();
      QString caption, shown;
      when_modal_opens(dialog_, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box) caption = box->windowTitle(), shown = box->text();
        QTest::keyClick(modal, Qt::Key_Return);
      });
      QTest::keyClick(field(FieldId::Value), Qt::Key_Return);
      QCOMPARE(caption, QStringLiteral("You wrongly entered..."));
      QCOMPARE(shown, value);
      QCOMPARE(field(FieldId::Value)->text(), value);
      QCOMPARE(field(FieldId::Hex)->text(), hex);
    }
  }

  // The Bits window, the tooltip, the steps and the copy items of every
  // type, against quorvex-cli --explain for the same bytes.
  void anatomy_follows_explain_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("hex");
    for (const TypeMode* info : more_types()) {
      std::mt19937 random(static_cast<unsigned>(info->bytes * 7 + info->command_name.size()));
      const int row = static_cast<int>(info - kAllTypeModes.data());
      const QString ones = QStringList(QList<QString>(info->bytes, QStringLiteral("ff"))).join(u' ');
      const QString zeros = QStringList(QList<QString>(info->bytes, QStringLiteral("00"))).join(u' ');
      QTest::addRow("%s all ones", info->command_name.data()) << row << ones;
      QTest::addRow("%s zero", info->command_name.data()) << row << zeros;
      for (int i = 0; i < 3; ++i) QTest::addRow("%s random %d", info->command_name.data(), i) << row << random_hex(random, info->bytes);
    }
  }
  void anatomy_follows_explain() {
    QFETCH(int, row);
    QFETCH(QString, hex);
    const TypeMode& info = kAllTypeModes[static_cast<std::size_t>(row)];
    const QString name = to_qstring(info.command_name);
    dialog_->command(item_of(info));
    type_into(field(FieldId::Hex), hex);
    QTest::keyClick(field(FieldId::Hex), Qt::Key_Return);
    const CliRun cli = run_cli({"-t", name, "-x", hex, "--explain"});
    QCOMPARE(field(FieldId::Hex)->text(), cli.line("Hex"));

    // The tooltip's lines are --explain's.
    const QStringList tooltip = field(FieldId::Value)->toolTip().split(u'\n');
    for (const char* line : {"Class", "Sign", "Exponent", "Significand", "Shortest", "Hex float"}) {
      const QString prefix = QString::fromLatin1(line) + QStringLiteral(": ");
      const auto shown = std::find_if(tooltip.begin(), tooltip.end(), [&](const QString& l) { return l.startsWith(prefix); });
      QCOMPARE(shown != tooltip.end(), cli.lines.contains(QString::fromLatin1(line)));
      if (shown != tooltip.end()) QCOMPARE(shown->mid(prefix.size()), cli.line(line));
    }
    QVERIFY(tooltip.contains((cli.lines.contains("Exact") ? QStringLiteral("Exact value: ") : QStringLiteral("In full: ")) +
                             explain_command(dialog_->store(), dialog_->type_mode(), cli_program())));

    // The Bits window: a cell per bit of the format, the fields' values
    // as --explain gives them.
    dialog_->toggle_bits_window();
    BitsWindow* bits = dialog_->bits_window();
    QVERIFY(bits && bits->isVisible());
    const int width = info.format ? info.format->value_bits() : 8 * info.bytes;
    QCOMPARE(bits->cells().size(), width);
    const QStringList bytes = hex.split(u' ');
    for (const BitCell* cell : bits->cells())
      QCOMPARE(cell->isChecked(), (bytes[bytes.size() - 1 - cell->bit() / 8].toUInt(nullptr, 16) >> (cell->bit() % 8) & 1) != 0);
    if (info.format) {
      if (info.format->sign_bit) QCOMPARE(bits->field_value_text("sign"), cli.line("Sign"));
      QCOMPARE(bits->field_value_text("exponent"), cli.line("Exponent"));
      if (cli.lines.contains(QStringLiteral("Significand")))  // E8M0 has no fraction field
        QCOMPARE(bits->field_value_text("fraction"), cli.line("Significand"));
      int exponent_cells = 0;
      for (const BitCell* cell : bits->cells()) exponent_cells += cell->accessibleName().endsWith(QStringLiteral(", exponent"));
      QCOMPARE(exponent_cells, info.format->exponent_bits);
    } else {
      QCOMPARE(bits->field_value_text("value"), QStringLiteral("%1 (%2)").arg(QString(hex).remove(u' '), cli.line("Exact")));
    }
    dialog_->toggle_bits_window();

    // Copy hex float and Copy shortest: --explain's texts, as C literals
    // (binary128 takes GCC's Q suffix), Copy exact value its Exact line.
    // (L where only the x87 long double holds the format's values, as for
    // IBM64 and VAX D with 56 bits and VAX G below 2^-1074.)
    const auto holds = [&](int precision, int max_exponent, int least_quantum) {
      return info.format->precision <= precision && info.format->max_exponent <= max_exponent &&
             info.format->subnormal_quantum() >= least_quantum;
    };
    const QString suffix = !info.format || holds(53, 1023, -1074) ? QString()
                           : holds(64, 16383, -16445)              ? QStringLiteral("L")
                                                                   : QStringLiteral("Q");
    const auto expected_copy = [&](const char* line) -> std::optional<QString> {
      if (!cli.lines.contains(QString::fromLatin1(line))) return std::nullopt;
      return cli.line(line) + (QString::fromLatin1(line) == QStringLiteral("Exact") ? QString() : suffix);
    };
    QCOMPARE(dialog_->copy_text(CopyKind::HexFloat), expected_copy("Hex float"));
    QCOMPARE(dialog_->copy_text(CopyKind::Shortest), expected_copy("Shortest"));
    QCOMPARE(dialog_->copy_text(CopyKind::ExactValue), expected_copy("Exact"));

    // Ctrl+Up and Ctrl+Down: --explain's neighbours, or the warning alarm.
    for (const auto& [key, line] : {std::pair{Qt::Key_Up, "Next up"}, std::pair{Qt::Key_Down, "Next down"}}) {
      const int alarms = AlarmCounter::alarms;
      QTest::keyClick(field(FieldId::Hex), key, Qt::ControlModifier);
      if (cli.lines.contains(QString::fromLatin1(line))) {
        QCOMPARE(field(FieldId::Hex)->text(), cli.line(line));
        QCOMPARE(AlarmCounter::alarms, alarms);
      } else {
        QCOMPARE(field(FieldId::Hex)->text(), cli.line("Hex"));
        QCOMPARE(AlarmCounter::alarms, alarms + 1);
      }
      type_into(field(FieldId::Hex), hex);
      QTest::keyClick(field(FieldId::Hex), Qt::Key_Return);
    }
  }

  // A type of more bytes than the five widens the three fields and the
  // dialog, until a narrower type brings back the template's size; the
  // texts fit their fields whole and the frame stays on the screen.
  void wide_types_widen_the_dialog() {
    const QSize template_size = dialog_->size();
    const QList<int> template_widths{field(FieldId::Hex)->width(), field(FieldId::Swapped)->width(),
                                     field(FieldId::Value)->width(), dialog_->type_label()->width()};
    for (const TypeMode& info : kAllTypeModes) {
      const int item = info.menu_item != 0 ? info.menu_item : item_of(info);
      dialog_->command(item);
      const QString label = to_qstring(info.label);
      for (const FieldId id : {FieldId::Hex, FieldId::Swapped}) {
        EntryField* edit = field(id);
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room.width(), qPrintable(label));
      }
      const QRect available = dialog_->screen()->availableGeometry();
      QVERIFY2(available.contains(dialog_->frameGeometry()), qPrintable(label));
      QCOMPARE(dialog_->type_label()->width(), dialog_->width());
      if (info.bytes <= 10) {  // the five's widest, the Long Double
        QCOMPARE(dialog_->size(), template_size);
        QCOMPARE(field(FieldId::Hex)->width(), template_widths[0]);
      } else {
        QVERIFY2(dialog_->width() > template_size.width(), qPrintable(label));
        QCOMPARE(dialog_->height(), template_size.height());
        QCOMPARE(field(FieldId::Swapped)->width() - template_widths[1], dialog_->width() - template_size.width());
        QCOMPARE(field(FieldId::Value)->width() - template_widths[2], dialog_->width() - template_size.width());
      }
    }
    // binary128's texts: 47 and 48 characters.
    dialog_->command(item_of(TypeMode::Binary128));
    QCOMPARE(field(FieldId::Hex)->text().size(), 47);
    QCOMPARE(field(FieldId::Swapped)->text().size(), 48);
  }

  // At the right edge of the screen the wider dialog moves left to stay on it.
  void wide_type_at_the_right_edge() {
    const QRect available = dialog_->screen()->availableGeometry();
    const QPoint corner(available.right() + 1 - dialog_->frameGeometry().width(), available.top() + 10);
    for (int i = 0; i < 5 && dialog_->frameGeometry().topLeft() != corner; ++i) dialog_->move(corner);
    QCOMPARE(dialog_->frameGeometry().topLeft(), corner);
    dialog_->command(item_of(TypeMode::Binary128));
    QVERIFY(available.contains(dialog_->frameGeometry()));
    QCOMPARE(dialog_->frameGeometry().right(), available.right());
    QCOMPARE(dialog_->frameGeometry().top(), corner.y());
  }
};

QTEST_MAIN(MoreTypesTest)
#include "more_types_test.moc"
