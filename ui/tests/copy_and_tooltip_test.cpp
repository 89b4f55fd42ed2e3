// The copy items of the fields' context menus, the tooltip on the screen
// that follows every change at once, the command it names, the focus after
// a menu closed without a choice, and the View items as assistive
// technology sees them before the menu first opens.
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "anatomy_tooltip.h"
#include "bits_window.h"
#include "dialog_driver.h"
#include "entry_field.h"
#include "host_texts.h"
#include "hex_text.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

ValueStore store_of(const TypeMode& mode, const QString& hex) {
  ValueStore store;
  parse_reversed(hex.toStdString(), mode.bytes, store);
  return store;
}

// The bytes of a Hex text in memory order, as a C initializer.
QString c_initializer_of(const QString& hex) {
  QStringList bytes = hex.split(u' ');
  std::reverse(bytes.begin(), bytes.end());
  for (QString& byte : bytes) byte.prepend(QStringLiteral("0x"));
  return "{ " + bytes.join(QStringLiteral(", ")) + " }";
}

QString swapped_of(const QString& hex) {
  QStringList bytes = hex.split(u' ');
  std::reverse(bytes.begin(), bytes.end());
  return bytes.join(u' ') + u' ';
}

// Opens the field's context menu.
QMenu* context_menu(EntryField* field) {
  const QPoint middle = field->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Mouse, middle, field->mapToGlobal(middle));
  QApplication::sendEvent(field, &request);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* item_named(const QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

const QStringList kCopyTexts{"Copy Hex",        "Copy Hex - byteswapped", "Copy Value",       "Copy as C initializer",
                             "Copy hex float",  "Copy shortest",          "Copy exact value", "Copy --explain command",
                             "Copy Command"};

}  // namespace

class CopyAndTooltipTest : public OpenDialogTest {
  Q_OBJECT

 private slots:
  // Every field's menu keeps the line edit's items and adds the copy
  // items under a separator.
  void menu_items() {
    for (const FieldId id : kEntryFields) {
      QMenu* menu = context_menu(dialog_->field(id));
      QVERIFY(menu);
      const QList<QAction*> actions = menu->actions();
      QVERIFY(item_named(menu, QLineEdit::tr("&Copy") + QStringLiteral("\t") + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)) ||
              std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->text().startsWith(QLineEdit::tr("&Copy")); }));
      QVERIFY(std::any_of(actions.begin(), actions.end(), [](QAction* a) { return a->text().startsWith(QLineEdit::tr("&Paste")); }));
      const qsizetype first = actions.size() - kCopyTexts.size();
      QVERIFY(actions[first - 1]->isSeparator());
      for (qsizetype i = 0; i < kCopyTexts.size(); ++i) QCOMPARE(actions[first + i]->text(), kCopyTexts[i]);
      menu->hide();
    }
  }

  // Each item puts its text on the clipboard; the texts come from the
  // Hex text, the host's C library, and exact values worked out apart.
  void copy_texts_data() {
    QTest::addColumn<int>("view_item");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<FieldId>("field");  // whose menu
    QTest::addColumn<QString>("exact");  // empty: the item is disabled
    const struct {
      const char* name;
      int item;
      const char* hex;
      FieldId field;
      const char* exact;
    } rows[] = {
        {"Short -2", 113, "ff fe", FieldId::Hex, "-2"},
        {"Long", 114, "7f ff ff ff", FieldId::Value, "2147483647"},
        {"Float 1 + ulp", 115, "3f 80 00 01", FieldId::Swapped, "1.00000011920928955078125"},
        {"Float NaN", 115, "7f c0 00 00", FieldId::Hex, ""},
        {"Double e", 116, "40 05 bf 0a 8b 14 57 69", FieldId::Value,
         "2.718281828459045090795598298427648842334747314453125"},
        {"Double 0.1", 116, "3f b9 99 99 99 99 99 9a", FieldId::Hex,
         "0.1000000000000000055511151231257827021181583404541015625"},
        {"Double -0", 116, "80 00 00 00 00 00 00 00", FieldId::Swapped, "-0"},
        {"Double infinity", 116, "7f f0 00 00 00 00 00 00", FieldId::Value, ""},
        {"Long Double 1.5", 118, "3f ff c0 00 00 00 00 00 00 00", FieldId::Hex, "1.5"},
        {"Long Double -2^-16382 + 2^-16445, denormal", 118, "80 00 00 00 00 00 00 00 00 01", FieldId::Value, nullptr},
        {"Long Double pseudo-denormal", 118, "00 00 80 00 00 00 00 00 00 00", FieldId::Swapped, nullptr},
    };
    for (const auto& row : rows)
      QTest::newRow(row.name) << row.item << QString(row.hex) << row.field
                              << (row.exact ? QString(row.exact) : QStringLiteral("?"));
  }
  void copy_texts() {
    QFETCH(int, view_item);
    QFETCH(QString, hex);
    QFETCH(FieldId, field);
    QFETCH(QString, exact);
    commit_hex(*dialog_, view_item, hex);
    const TypeMode& info = *type_mode_for_menu_item(view_item);
    const ValueStore store = store_of(info, hex);
    const std::optional<EncodingAnatomy> anatomy = encoding_anatomy(store, info);
    const auto lossless = host_lossless_texts(info, store, anatomy->encoding_class);
    // A C literal of a long double carries the L suffix.
    const QString suffix = info == TypeMode::LongDouble ? QStringLiteral("L") : QString();
    const QString name = QString::fromLatin1(info.command_name.data(), info.command_name.size());
    QMap<QString, std::optional<QString>> expected{
        {"Copy Hex", hex},
        {"Copy Hex - byteswapped", swapped_of(hex).chopped(1)},  // without the field's trailing space
        {"Copy Value", dialog_->field(FieldId::Value)->text()},
        {"Copy as C initializer", c_initializer_of(hex)},
        {"Copy hex float", lossless ? std::optional(lossless->second + suffix) : std::nullopt},
        {"Copy shortest", lossless ? std::optional(lossless->first + suffix) : std::nullopt},
        {"Copy --explain command", QStringLiteral("quorvex-cli -t %1 -x '%2' --explain").arg(name, hex)},
        {"Copy Command", QStringLiteral("%1 -t %2 -x '%3'").arg(own_program(), name, hex)},
    };
    if (exact != QStringLiteral("?")) expected["Copy exact value"] = exact.isEmpty() ? std::nullopt : std::optional(exact);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      QGuiApplication::clipboard()->setText(QStringLiteral("before"));
      QMenu* menu = context_menu(dialog_->field(field));
      QVERIFY(menu);
      QAction* action = item_named(menu, it.key());
      QVERIFY2(action, qPrintable(it.key()));
      QCOMPARE(action->isEnabled(), it.value().has_value());
      if (it.value()) {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QCOMPARE(QGuiApplication::clipboard()->text(), *it.value());
      } else {
        menu->hide();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
      }
      QVERIFY(!menu->isVisible());
    }
    // The denormal's exact value: every one of its digits, none dropped.
    if (exact == QStringLiteral("?")) {
      QMenu* menu = context_menu(dialog_->field(field));
      QAction* action = item_named(menu, QStringLiteral("Copy exact value"));
      QVERIFY(action->isEnabled());
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      const QString copied = QGuiApplication::clipboard()->text();
      QVERIFY(copied.startsWith(hex.startsWith(u'8') ? QStringLiteral("-0.0000") : QStringLiteral("0.0000")));
      QVERIFY2(copied.size() > 16000, qPrintable(QString::number(copied.size())));
      QVERIFY(copied.endsWith(u'5'));  // a multiple of 2^-16445 ends in 5
    }
  }

  // Copy Hex, Copy Hex - byteswapped and Copy Value copy what the fields
  // show at the time, after a commit of any field and before one.
  void copy_what_the_fields_show_data() {
    QTest::addColumn<FieldId>("typed_into");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("swapped");  // without the trailing space
    QTest::addColumn<QString>("value");
    QTest::newRow("Value 0.25 committed") << FieldId::Value << "0.25" << true << "3f d0 00 00 00 00 00 00"
                                          << "00 00 00 00 00 00 d0 3f" << "0.25";
    QTest::newRow("Value typed, not committed") << FieldId::Value << "7e1" << false << "40 05 bf 0a 8b 14 57 69"
                                                << "69 57 14 8b 0a bf 05 40" << "7e1";
    QTest::newRow("Hex committed") << FieldId::Hex << "3f f8 0 0 0 0 0 0" << true << "3f f8 00 00 00 00 00 00"
                                   << "00 00 00 00 00 00 f8 3f" << "1.5";
    QTest::newRow("Swapped typed, not committed") << FieldId::Swapped << "1 2" << false << "40 05 bf 0a 8b 14 57 69"
                                                  << "1 2" << "2.718281828459045";
  }
  void copy_what_the_fields_show() {
    QFETCH(FieldId, typed_into);
    QFETCH(QString, text);
    QFETCH(bool, committed);
    type_into(dialog_->field(typed_into), text);
    if (committed) QTest::keyClick(dialog_->field(typed_into), Qt::Key_Return);
    for (const auto& [item, column] : {std::pair{"Copy Hex", "hex"}, std::pair{"Copy Hex - byteswapped", "swapped"},
                                       std::pair{"Copy Value", "value"}}) {
      QMenu* menu = context_menu(dialog_->field(FieldId::Value));
      QVERIFY(menu);
      QAction* action = item_named(menu, QString::fromLatin1(item));
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
      QFETCH(QString, hex);
      QFETCH(QString, swapped);
      QFETCH(QString, value);
      const QMap<QString, QString> expected{{"hex", hex}, {"swapped", swapped}, {"value", value}};
      QCOMPARE(QGuiApplication::clipboard()->text(), expected[QString::fromLatin1(column)]);
    }
  }

  // Quoting the program only where the shell needs it; the program that
  // runs: on PATH by name, else the one beside the program or in its build
  // tree, by absolute path.
  void cli_program_rule() {
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString root = tree.path() + QStringLiteral("/a dir");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/ui")) && QDir().mkpath(root + QStringLiteral("/cli")) &&
            QDir().mkpath(root + QStringLiteral("/bin")));
    const auto make_program = [](const QString& path) {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write("#!/bin/sh\n") > 0 &&
             file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    QVERIFY(make_program(root + QStringLiteral("/cli/quorvex-cli")));
    QVERIFY(make_program(root + QStringLiteral("/bin/quorvex-cli")));
    QCOMPARE(cli_program_beside(root + QStringLiteral("/ui"), true), QStringLiteral("quorvex-cli"));
    QCOMPARE(cli_program_beside(root + QStringLiteral("/ui"), false), shell_quoted((root + QStringLiteral("/cli/quorvex-cli")).toStdString()));
    QCOMPARE(cli_program_beside(root + QStringLiteral("/bin"), false), shell_quoted((root + QStringLiteral("/bin/quorvex-cli")).toStdString()));
    QCOMPARE(cli_program_beside(root + QStringLiteral("/cli/none"), false), QStringLiteral("quorvex-cli"));
    QCOMPARE(shell_word(QStringLiteral("/usr/bin/quorvex-cli")), QStringLiteral("/usr/bin/quorvex-cli"));
    QCOMPARE(shell_word(QStringLiteral("/tmp/it's here/quorvex-cli")), QStringLiteral("'/tmp/it'\\''s here/quorvex-cli'"));
    QCOMPARE(shell_word(QStringLiteral("/tmp/$HOME/quorvex-cli")), QStringLiteral("'/tmp/$HOME/quorvex-cli'"));
  }

  // A tooltip on the screen shows the new anatomy at once after a commit,
  // a step, a View selection and a flipped bit, and ends with the keys.
  void tooltip_on_screen_follows() {
    EntryField* value = dialog_->field(FieldId::Value);
    value->setFocus();  // before the tooltip shows: a change of focus hides it
    QTRY_COMPARE(QApplication::focusWidget(), value);
    QHelpEvent hover(QEvent::ToolTip, value->rect().center(), value->mapToGlobal(value->rect().center()));
    QApplication::sendEvent(value, &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QString before = QToolTip::text();
    QVERIFY(before.endsWith(QStringLiteral("\nKeys: Ctrl+Up / Ctrl+Down next value above / below, F2 Bits window")));
    QVERIFY(before.contains(QStringLiteral("\nShortest: 2.718281828459045\n")));
    QVERIFY(before.contains(QStringLiteral("\nHex float: 0x1.5bf0a8b145769p+1\n")));

    const auto verify_follows = [&](const char* what) {
      QVERIFY2(QToolTip::isVisible(), what);
      QVERIFY2(QToolTip::text() != before, what);
      QCOMPARE(QToolTip::text(), value->toolTip());
      before = QToolTip::text();
    };
    QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(value, QStringLiteral("0.5"));
    QTest::keyClick(value, Qt::Key_Return);
    verify_follows("commit");
    QVERIFY(QToolTip::text().contains(QStringLiteral("Hex float: 0x1p-1")));
    QTest::keyClick(value, Qt::Key_Up, Qt::ControlModifier);
    verify_follows("step");
    QVERIFY(QToolTip::text().contains(QStringLiteral("Shortest: 0.5000000000000001")));
    dialog_->command(115);
    verify_follows("View selection");
    // A bit flipped by assistive technology, which leaves the tooltip up.
    dialog_->flip_bit(31);
    verify_follows("flipped bit");
    // Float reads the low bytes 00 00 00 01: bit 31 makes -2^-149.
    QVERIFY(QToolTip::text().startsWith(QStringLiteral("Class: subnormal\nSign: 1\n")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("\nHex float: -0x1p-149\n")));
    QToolTip::hideText();
  }

  // A menu closed without a choice, opened with the mouse or the keyboard,
  // gives the keys back to the field that had them.
  void focus_back_after_a_menu_data() {
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<FieldId>("field");
    QTest::newRow("mouse, Value") << true << FieldId::Value;
    QTest::newRow("mouse, Swapped") << true << FieldId::Swapped;
    QTest::newRow("Alt+V, Hex") << false << FieldId::Hex;
  }
  void focus_back_after_a_menu() {
    QFETCH(bool, mouse);
    QFETCH(FieldId, field);
    EntryField* edit = dialog_->field(field);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    QMenu* view = nullptr;
    if (mouse) {
      QMenuBar* bar = dialog_->menu().widget();
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(dialog_->menu().submenu(112)->menuAction()).center());
      view = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    } else {
      view = open_menu(edit, Qt::Key_V);
    }
    QVERIFY(view);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QTest::qWait(20);
    dialog_->activateWindow();  // the offscreen platform leaves no window active after a popup
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    const QString text = edit->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(edit->text(), text.left(text.size() - 1));
    QCOMPARE(dialog_->type_label()->text(), QStringLiteral("Double"));
  }

  // Before the View menu ever opened, assistive technology finds its type
  // items checkable and Double checked; after a selection, the new one.
  void view_items_for_assistive_technology() {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(dialog_->menu().submenu(112));
    QVERIFY(view);
    QVERIFY(view->childCount() > 5);  // the five type items first
    const auto checked = [view] {
      QStringList names;
      for (int i = 0; i < 5; ++i) {
        QAccessibleInterface* item = view->child(i);
        if (!item->state().checkable) return QStringList{"not checkable: " + item->text(QAccessible::Name)};
        if (item->state().checked) names << item->text(QAccessible::Name);
      }
      return names;
    };
    QCOMPARE(checked(), QStringList{"Double"});
    dialog_->command(113);
    QCOMPARE(checked(), QStringList{"Short"});
  }
};

QTEST_MAIN(CopyAndTooltipTest)
#include "copy_and_tooltip_test.moc"
