// Pasting into the entry fields: the rule as a table, then every way of
// pasting on the real dialog.  A paste that fits the field's limit goes in
// as it is; one that does not is trimmed of its leading and trailing white
// space; one that still does not fit is refused with the warning alarm.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <optional>

#include "dialog_driver.h"
#include "entry_field.h"
#include "main_dialog.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

// The Swapped field's text at start: 3n characters, one over the Hex
// field's limit of 3n - 1, ending in a space.
const QString kStartSwapped = QStringLiteral("69 57 14 8b 0a bf 05 40 ");

enum class Way { CtrlV, ShiftInsert, ContextMenu, Drop };

struct WayName {
  Way way;
  const char* name;
};
constexpr WayName kWays[] = {{Way::CtrlV, "Ctrl+V"},
                             {Way::ShiftInsert, "Shift+Insert"},
                             {Way::ContextMenu, "context menu"},
                             {Way::Drop, "drop"}};

using MaybeText = std::optional<QString>;

// The context menu's Paste item, found by the text the line edit gives it.
QAction* paste_item(const QMenu* menu) {
  for (QAction* action : menu->actions())
    if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) return action;
  return nullptr;
}

}  // namespace

class PasteTest : public OpenDialogTest {
  Q_OBJECT

 private:
  EntryField* field(FieldId id) const { return dialog_->field(id); }

  // Empties the field; the clipboards are set afterwards, since selecting
  // text also sets the selection where there is one.
  static void clear(EntryField* edit) {
    type_into(edit, QStringLiteral("\b"));
    QVERIFY(edit->text().isEmpty());
  }

  // Pastes `text` into the field with the cursor in its middle.
  static void paste_by(Way way, EntryField* edit, const QString& text) {
    const QPoint middle = edit->rect().center();
    QGuiApplication::clipboard()->setText(text);
    switch (way) {
      case Way::CtrlV:
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
      case Way::ShiftInsert:
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
        break;
      case Way::ContextMenu: {
        QContextMenuEvent request(QContextMenuEvent::Mouse, middle, edit->mapToGlobal(middle));
        QApplication::sendEvent(edit, &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction* paste = paste_item(menu);
        QVERIFY(paste);
        QVERIFY(paste->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
        QVERIFY(!menu->isVisible());
        break;
      }
      case Way::Drop: {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        break;
      }
    }
  }

 private slots:
  // The rule on its own: `kept` characters stay, `pasted` goes in.
  void fitting_paste_rule_data() {
    QTest::addColumn<int>("kept");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("limit");
    QTest::addColumn<MaybeText>("result");
    QTest::newRow("fits, white space kept") << 0 << " 41\t" << 23 << MaybeText(" 41\t");
    QTest::newRow("exactly the limit") << 3 << "05 bf 0a 8b 14 57 69" << 23
                                       << MaybeText("05 bf 0a 8b 14 57 69");
    QTest::newRow("Swapped text into Hex") << 0 << kStartSwapped << 23
                                           << MaybeText("69 57 14 8b 0a bf 05 40");
    QTest::newRow("every white space character")
        << 0 << "\t\n\v\f\r 3f f0 00 00 00 00 00 00 \r\n\f\v\t" << 23
        << MaybeText("3f f0 00 00 00 00 00 00");
    QTest::newRow("inner white space stays") << 0 << "  1  2  " << 5 << MaybeText("1  2");
    QTest::newRow("kept characters count") << 1 << kStartSwapped << 23 << MaybeText();
    QTest::newRow("one over after trimming") << 0 << " 40 05 bf 0a 8b 14 57 69 0 " << 23 << MaybeText();
    QTest::newRow("no-break space is not white space")
        << 0 << QString::fromUtf8("\u00a040 05 bf 0a 8b 14 57 69") << 23 << MaybeText();
    QTest::newRow("U+0109 is not TAB") << 0 << QString::fromUtf8("\u01091 2\u0109") << 3 << MaybeText();
    QTest::newRow("only white space") << 2 << "    " << 5 << MaybeText("");
    QTest::newRow("empty, over a long text") << 24 << "" << 23 << MaybeText("");
    QTest::newRow("kept text over the limit") << 24 << "1" << 23 << MaybeText();
  }
  void fitting_paste_rule() {
    QFETCH(int, kept);
    QFETCH(QString, pasted);
    QFETCH(int, limit);
    QTEST(fitting_paste(kept, pasted, limit), "result");
  }

  // Each way of pasting into the empty Hex field (limit 23 in Double mode).
  // Pasted text is not judged by the keystroke filter.
  void ways_of_pasting_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("alarms");
    const struct {
      const char* name;
      QString pasted;
      QString result;
      int alarms;
    } cases[] = {
        {"fits", QStringLiteral(" 41 "), QStringLiteral(" 41 "), 0},
        {"not filtered", QStringLiteral("0x1g"), QStringLiteral("0x1g"), 0},
        {"Swapped text, trimmed", kStartSwapped, QStringLiteral("69 57 14 8b 0a bf 05 40"), 0},
        {"terminal line, trimmed", QStringLiteral("\t3f f0 00 00 00 00 00 00\r\n"),
         QStringLiteral("3f f0 00 00 00 00 00 00"), 0},
        {"too long, refused", QStringLiteral(" 40 05 bf 0a 8b 14 57 69 00 "), QString(), 1},
    };
    for (const WayName& way : kWays)
      for (const auto& c : cases)
        QTest::addRow("%s, %s", way.name, c.name) << way.way << c.pasted << c.result << c.alarms;
  }
  void ways_of_pasting() {
    QFETCH(Way, way);
    QFETCH(QString, pasted);
    EntryField* hex = field(FieldId::Hex);
    clear(hex);
    paste_by(way, hex, pasted);
    if (QTest::currentTestFailed()) return;
    QTEST(hex->text(), "result");
    QTEST(AlarmCounter::alarms, "alarms");
    QCOMPARE(field(FieldId::Swapped)->text(), kStartSwapped);
  }

  // The case that is natural to a user: copy the Swapped text and paste it
  // over the Hex text.  Committed, it is the same bytes read the other way
  // round.
  void copy_swapped_into_hex() {
    EntryField* swapped = field(FieldId::Swapped);
    EntryField* hex = field(FieldId::Hex);
    QTest::mouseClick(swapped, Qt::LeftButton);
    QTest::keyClick(swapped, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(swapped, Qt::Key_C, Qt::ControlModifier);
    QTest::mouseClick(hex, Qt::LeftButton);
    QTest::keyClick(hex, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(hex, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(hex->text(), QStringLiteral("69 57 14 8b 0a bf 05 40"));
    QCOMPARE(AlarmCounter::alarms, 0);
    QTest::keyClick(hex, Qt::Key_Return);
    QCOMPARE(swapped->text(), QStringLiteral("40 05 bf 0a 8b 14 57 69 "));
  }

  // A refused paste leaves the text and the selection it would have
  // replaced as they were.
  void refused_paste_keeps_the_text() {
    EntryField* value = field(FieldId::Value);  // limit 24
    QTest::mouseClick(value, Qt::LeftButton);
    QTest::keyClick(value, Qt::Key_End);
    QTest::keyClick(value, Qt::Key_Left, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral(" 1234567890 "));
    QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);  // 16 + 10 after trimming
    QCOMPARE(value->text(), QStringLiteral("2.718281828459045"));
    QCOMPARE(value->selectedText(), QStringLiteral("5"));
    QCOMPARE(AlarmCounter::alarms, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral(" 12345678 "));
    QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);  // 16 + 8
    QCOMPARE(value->text(), QStringLiteral("2.7182818284590412345678"));
    QCOMPARE(AlarmCounter::alarms, 1);
  }

  // The selection paste where the window system has a selection (X11): the
  // middle button and Ctrl+Shift+Insert paste it by the same rule.  Where
  // there is none, as on the offscreen platform, they paste nothing.
  void selection_paste_data() {
    QTest::addColumn<bool>("middle_button");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("alarms");
    QTest::newRow("middle button, trimmed") << true << kStartSwapped << "69 57 14 8b 0a bf 05 40" << 0;
    QTest::newRow("middle button, refused") << true << QString(24, u'1') << "" << 1;
    QTest::newRow("Ctrl+Shift+Insert, trimmed") << false << kStartSwapped << "69 57 14 8b 0a bf 05 40" << 0;
    QTest::newRow("Ctrl+Shift+Insert, refused") << false << QString(24, u'1') << "" << 1;
  }
  void selection_paste() {
    QFETCH(bool, middle_button);
    QFETCH(QString, selection);
    QFETCH(QString, result);
    QFETCH(int, alarms);
    EntryField* hex = field(FieldId::Hex);
    clear(hex);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("1"), QClipboard::Clipboard);
    clipboard->setText(selection, QClipboard::Selection);
    if (middle_button)
      QTest::mouseClick(hex, Qt::MiddleButton);
    else
      QTest::keyClick(hex, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    const bool has_selection = clipboard->supportsSelection();
    QCOMPARE(hex->text(), has_selection ? result : QString());
    QCOMPARE(AlarmCounter::alarms, has_selection ? alarms : 0);
  }
};

QTEST_MAIN(PasteTest)
#include "paste_test.moc"
