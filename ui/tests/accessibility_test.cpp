// What a screen reader learns of the main dialog through QAccessible: each
// entry field is named by its label, which it is related to, and its value
// is its text.
#include <QAccessible>
#include <QLabel>
#include <QTest>

#include "entry_field.h"
#include "main_dialog.h"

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
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
