// The View menu's items below the types: Bits (F2), checked while the Bits
// window is open, and Next Value Up and Next Value Down (Ctrl+Up and
// Ctrl+Down), each doing what its key does, from the dialog and from the
// Bits window.
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "bits_window.h"
#include "dialog_driver.h"
#include "resources/menu.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

class ViewMenuTest : public OpenDialogTest {
  Q_OBJECT

 private:
  QMenu* view() const { return dialog_->menu().submenu(kViewMenu); }
  QString hex() const { return dialog_->field(FieldId::Hex)->text(); }

  // Chooses a View item with the keyboard: Alt+V, then its mnemonic.
  void choose(Qt::Key mnemonic) {
    QMenu* menu = open_menu(QApplication::focusWidget(), Qt::Key_V);
    QVERIFY(menu);
    QTest::keyClick(menu, mnemonic);
    QTRY_VERIFY(!menu->isVisible());
    // The offscreen platform leaves no window active after a popup.
    if (!dialog_->bits_window() || !dialog_->bits_window()->isVisible()) {
      dialog_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(dialog_));
    }
  }

 private slots:
  // The five type items, a separator, More Types, a separator, then the
  // three, with their keys shown in the menu.
  void items_below_the_types() {
    QStringList texts;
    for (const QAction* action : view()->actions())
      texts << (action->isSeparator() ? QStringLiteral("-") : action->text() + u'|' + action->shortcut().toString());
    QCOMPARE(texts, (QStringList{"&Short|", "&Long|", "&Float|", "&Double|", "L&ong Double|", "-", "&More Types|", "-",
                                 "&Bits|F2", "Next Value &Up|Ctrl+Up", "&Next Value Down|Ctrl+Down"}));
    QVERIFY(dialog_->menu().item(kViewBits)->isCheckable());
    QVERIFY(!dialog_->menu().item(kViewNextUp)->isCheckable());
    QCOMPARE(dialog_->menu().item(kViewBits)->actionGroup(), nullptr);
  }

  // Bits opens the window and carries the check while it is open, however
  // it was opened or closed: the item, F2 in either window, Escape in it.
  void bits_item_follows_the_window() {
    QAction* bits_item = dialog_->menu().item(kViewBits);
    QVERIFY(!bits_item->isChecked());
    choose(Qt::Key_B);
    BitsWindow* bits = dialog_->bits_window();
    QVERIFY(bits && bits->isVisible());
    QVERIFY(bits_item->isChecked());
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    QTest::keyClick(bits->cells().first(), Qt::Key_Escape);
    QVERIFY(!bits->isVisible());
    QVERIFY(!bits_item->isChecked());
    QVERIFY(dialog_->isVisible());  // Escape closed the window, not the dialog
    QTest::keyClick(dialog_->field(FieldId::Value), Qt::Key_F2);
    QVERIFY(bits->isVisible() && bits_item->isChecked());
    QTest::keyClick(bits->cells().first(), Qt::Key_F2);
    QVERIFY(!bits->isVisible() && !bits_item->isChecked());
    bits_item->trigger();
    QVERIFY(bits->isVisible() && bits_item->isChecked());
    bits_item->trigger();
    QVERIFY(!bits->isVisible() && !bits_item->isChecked());
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // Next Value Up and Down step as Ctrl+Up and Ctrl+Down do, and beep
  // where there is no neighbour; their keys step from the Bits window too.
  void next_value_items() {
    choose(Qt::Key_U);
    QCOMPARE(hex(), QStringLiteral("40 05 bf 0a 8b 14 57 6a"));
    choose(Qt::Key_N);
    choose(Qt::Key_N);
    QCOMPARE(hex(), QStringLiteral("40 05 bf 0a 8b 14 57 68"));
    QCOMPARE(AlarmCounter::alarms, 0);

    commit_hex(*dialog_, 116, QStringLiteral("7f f0 00 00 00 00 00 00"));  // +infinity: none above
    dialog_->menu().item(kViewNextUp)->trigger();
    QCOMPARE(hex(), QStringLiteral("7f f0 00 00 00 00 00 00"));
    QCOMPARE(AlarmCounter::alarms, 1);
    dialog_->menu().item(kViewNextDown)->trigger();
    QCOMPARE(hex(), QStringLiteral("7f ef ff ff ff ff ff ff"));

    dialog_->toggle_bits_window();
    BitsWindow* bits = dialog_->bits_window();
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    bits->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), bits);
    bits->cell(0)->setFocus();
    QTest::keyClick(bits->cell(0), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(hex(), QStringLiteral("7f ef ff ff ff ff ff fe"));
    QVERIFY(!bits->cell(0)->isChecked());
    QCOMPARE(QApplication::focusWidget(), bits->cell(0));
    QTest::keyClick(bits->cell(0), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(hex(), QStringLiteral("7f ef ff ff ff ff ff ff"));
  }
};

QTEST_MAIN(ViewMenuTest)
#include "view_menu_test.moc"
