// What a screen reader learns of the main dialog through QAccessible: each
// entry field is named by its label, which it is related to, and its value
// is its text; the View menu's type items are radio items; the Bits
// window is a window named by its title, each cell a check box described
// by its field's value.
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "bits_window.h"
#include "entry_field.h"
#include "main_dialog.h"
#include "resources/menu.h"
#include "type_mode.h"

using namespace quorvex;
using namespace quorvex::ui;

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void entry_field_names_data() {
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("Hex") << FieldId::Hex << "Hex" << "40 05 bf 0a 8b 14 57 69";
    QTest::newRow("Swapped") << FieldId::Swapped << "Hex - byteswapped" << "69 57 14 8b 0a bf 05 40 ";
    QTest::newRow("Value") << FieldId::Value << "Value" << "2.718281828459045";
  }
  void entry_field_names() {
    QFETCH(FieldId, field);
    QFETCH(QString, name);
    MainDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(dialog.field(field));
    QVERIFY(edit);
    QCOMPARE(edit->role(), QAccessible::EditableText);
    QCOMPARE(edit->text(QAccessible::Name), name);
    QTEST(edit->text(QAccessible::Value), "value");

    // The label names the field, and the two are related both ways.
    const auto labels = edit->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QAccessibleInterface* label = labels.first().first;
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), name);
    QCOMPARE(qobject_cast<QLabel*>(label->object())->buddy(), dialog.field(field));
    const auto labelled = label->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), dialog.field(field));
  }

  // The other texts name nothing: the type label and the buttons stand alone.
  void type_label_and_buttons() {
    MainDialog dialog;
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(dialog.type_label());
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Double"));
    QVERIFY(label->relations(QAccessible::Labelled).isEmpty());
    QVERIFY(!dialog.type_label()->buddy());
  }

  // Every type item of View and More Types is a checkable radio item, the
  // one of the current type checked; the other items are not.
  void view_type_items_are_radio_items() {
    MainDialog dialog;
    dialog.show();  // from the first show on, the items carry their check marks
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const TypeMode* selected : {&kAllTypeModes[3], &kAllTypeModes[0], &kAllTypeModes[12], &kAllTypeModes.back()}) {
      const int selected_item = selected->menu_item != 0
                                    ? selected->menu_item
                                    : kMoreTypesFirstItem + static_cast<int>(selected - kAllTypeModes.data());
      dialog.command(selected_item);
      QStringList checked;
      for (const int menu_id : {kViewMenu, kMoreTypesMenu}) {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(dialog.menu().submenu(menu_id));
        QVERIFY(menu);
        for (int i = 0; i < menu->childCount(); ++i) {
          QAccessibleInterface* item = menu->child(i);
          auto* action = qobject_cast<QAction*>(item->object());
          QVERIFY(action);
          const bool type_item = menu_id == kMoreTypesMenu || i < 5;
          QCOMPARE(item->role() == QAccessible::RadioButton, type_item);
          if (!type_item) continue;
          QVERIFY(item->state().checkable);
          QCOMPARE(bool(item->state().checked), action == dialog.menu().item(selected_item));
          if (item->state().checked) checked << item->text(QAccessible::Name);
          QCOMPARE(item->parent()->object(), dialog.menu().submenu(menu_id));
          QVERIFY(item->actionInterface() && item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        }
      }
      QCOMPARE(checked, QStringList{QString::fromLatin1(selected->label.data(), static_cast<qsizetype>(selected->label.size()))});
    }
    // Pressed by assistive technology, a type item selects its type.
    QAccessibleInterface* more = QAccessible::queryAccessibleInterface(dialog.menu().submenu(kMoreTypesMenu));
    QAccessibleInterface* first = more->child(0);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(dialog.type_label()->text(), first->text(QAccessible::Name));
  }

  // The Bits window: a window named by its title; each cell a checkable
  // check box, checked as its bit, described by its field and that
  // field's value, which assistive technology can toggle.
  void bits_window() {
    MainDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.command(118);  // Long Double: four fields
    dialog.toggle_bits_window();
    BitsWindow* bits = dialog.bits_window();
    QVERIFY(bits && bits->isVisible());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(bits);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Bits"));
    for (const BitCell* cell : bits->cells()) {
      QAccessibleInterface* item = QAccessible::queryAccessibleInterface(const_cast<BitCell*>(cell));
      QCOMPARE(item->role(), QAccessible::CheckBox);
      QVERIFY(item->state().checkable);
      QCOMPARE(bool(item->state().checked), cell->isChecked());
      const QString field = item->text(QAccessible::Name).section(QStringLiteral(", "), 1);
      QCOMPARE(item->text(QAccessible::Description), field + u' ' + bits->field_value_text(field.toStdString()));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(bits->cell(64))->text(QAccessible::Description),
             QStringLiteral("exponent 4000 (1)"));
    // Toggled: the bit flips, and so do the description and the state.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(bits->cell(78));
    QVERIFY(top->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    top->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(dialog.field(FieldId::Hex)->text(), QStringLiteral("00 00 ad f8 54 58 a2 bb 48 00"));
    QVERIFY(!top->state().checked);
    QCOMPARE(top->text(QAccessible::Description), QStringLiteral("exponent 0000 (zero or denormal)"));
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
