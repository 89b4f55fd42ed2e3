// The main dialog driven through its widgets: start-up, commits with Enter
// and OK, the active field, type selection and check marks, the error
// report, text limits, the keystroke filters, About and Help.
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <memory>
#include <utility>

#include "about_help_dialog.h"
#include "dialog_driver.h"
#include "entry_field.h"
#include "main_dialog.h"
#include "menu_bar.h"
#include "resources/dialogs.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

const QString kStartHex = QStringLiteral("40 05 bf 0a 8b 14 57 69");
const QString kStartSwapped = QStringLiteral("69 57 14 8b 0a bf 05 40 ");
const QString kStartValue = QStringLiteral("2.718281828459045");

enum Confirm { kEnter, kOkButton };

// The View items, in menu order.
constexpr int kViewItems[] = {113, 114, 115, 116, 118};

using ControlTexts = QMap<int, QString>;  // control id -> text

}  // namespace

class MainDialogTest : public OpenDialogTest {
  Q_OBJECT

 private:
  EntryField* field(FieldId id) const { return dialog_->field(id); }
  QString text(FieldId id) const { return field(id)->text(); }
  QPushButton* button(int id) const { return qobject_cast<QPushButton*>(dialog_->control(id)); }

  void confirm(Confirm how) {
    if (how == kEnter)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
      QTest::mouseClick(button(kMainOk), Qt::LeftButton);
  }

  // Opens the View menu by clicking its title.
  QMenu* open_view_menu() {
    QMenuBar* bar = dialog_->menu().widget();
    QMenu* view = dialog_->menu().submenu(112);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) == view ? view : nullptr;
  }

  // The offscreen platform leaves no window active once a menu closed;
  // a desktop gives the activation back to the dialog, with its focus.
  void reactivate() {
    dialog_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
  }

  // Chooses a View item with the mouse.
  void choose_view(int item) {
    QMenu* view = open_view_menu();
    QVERIFY(view);
    QAction* action = dialog_->menu().item(item);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(action).center());
    QVERIFY(!view->isVisible());
    reactivate();
  }

  // The View items that carry a check mark while the menu is open.
  QList<int> checked_view_items() {
    QMenu* view = open_view_menu();
    if (!view) return {-1};
    QList<int> checked;
    for (const int item : kViewItems)
      if (dialog_->menu().item(item)->isChecked()) checked.append(item);
    view->hide();
    reactivate();
    return checked;
  }

  // Pastes `text` over the field's text with the keyboard.
  static void paste_into(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  }

 private slots:
  void start_up() {
    QCOMPARE(dialog_->windowTitle(), QStringLiteral("Quorvex"));
    QVERIFY(dialog_->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(dialog_->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(dialog_->minimumSize(), dialog_->maximumSize());
    const QList<QSize> icon_sizes = dialog_->windowIcon().availableSizes();
    QVERIFY(icon_sizes.contains(QSize(32, 32)) && icon_sizes.contains(QSize(40, 40)));

    QCOMPARE(text(FieldId::Hex), kStartHex);
    QCOMPARE(text(FieldId::Swapped), kStartSwapped);  // 24 characters, one over the limit
    QCOMPARE(text(FieldId::Value), kStartValue);
    QCOMPARE(field(FieldId::Hex)->text_limit(), 23);
    QCOMPARE(field(FieldId::Swapped)->text_limit(), 23);
    QCOMPARE(field(FieldId::Value)->text_limit(), 24);
    QCOMPARE(QApplication::focusWidget(), field(FieldId::Hex));
    QCOMPARE(dialog_->active_field(), FieldId::Hex);

    const QLabel* label = dialog_->type_label();
    QCOMPARE(label->text(), QStringLiteral("Double"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(190, 80, 100));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(24, 198, 75));
    QVERIFY(label->autoFillBackground());
    QVERIFY(label->alignment() & Qt::AlignHCenter);

    QCOMPARE(field(FieldId::Hex)->font().family(), QStringLiteral("Helvetica"));
    QCOMPARE(field(FieldId::Hex)->font().pointSize(), 10);
  }

  // The fields are the tab stops, in order; the push buttons take no focus.
  void tab_order() {
    QWidget* expected[] = {field(FieldId::Swapped), field(FieldId::Value), field(FieldId::Hex)};
    for (QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), field(FieldId::Value));
    QCOMPARE(button(kMainOk)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button(kMainQuit)->focusPolicy(), Qt::NoFocus);
    QVERIFY(button(kMainOk)->isDefault());
  }

  void commit_data() {
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("confirm");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("swapped");
    QTest::addColumn<QString>("value");
    QTest::newRow("value 1.5, Enter")
        << FieldId::Value << "1.5" << int{kEnter} << "3f f8 00 00 00 00 00 00"
        << "00 00 00 00 00 00 f8 3f " << "1.5";
    QTest::newRow("value -2, OK button")
        << FieldId::Value << "-2" << int{kOkButton} << "c0 00 00 00 00 00 00 00"
        << "00 00 00 00 00 00 00 c0 " << "-2";
    QTest::newRow("hex, loose form, OK button")
        << FieldId::Hex << "  40 0 0 0 0 0 0 0 " << int{kOkButton} << "40 00 00 00 00 00 00 00"
        << "00 00 00 00 00 00 00 40 " << "2.";
    QTest::newRow("swapped, upper case, Enter")
        << FieldId::Swapped << "0 0 0 0 0 0 F0 3F" << int{kEnter} << "3f f0 00 00 00 00 00 00"
        << "00 00 00 00 00 00 f0 3f " << "1.";
  }
  void commit() {
    QFETCH(FieldId, field);
    QFETCH(QString, typed);
    QFETCH(int, confirm);
    type_into(this->field(field), typed);
    this->confirm(static_cast<Confirm>(confirm));
    QTEST(text(FieldId::Hex), "hex");
    QTEST(text(FieldId::Swapped), "swapped");
    QTEST(text(FieldId::Value), "value");
    QCOMPARE(QApplication::focusWidget(), this->field(field));
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // The active field is the one the user typed or clicked into; the
  // program's own field updates and type selections leave it alone.
  void active_field() {
    type_into(field(FieldId::Value), QStringLiteral("3"));
    QCOMPARE(dialog_->active_field(), FieldId::Value);
    QTest::mouseClick(button(kMainOk), Qt::LeftButton);
    QCOMPARE(dialog_->active_field(), FieldId::Value);
    QCOMPARE(text(FieldId::Hex), QStringLiteral("40 08 00 00 00 00 00 00"));

    choose_view(115);  // Float rewrites all three fields
    QCOMPARE(dialog_->active_field(), FieldId::Value);
    QCOMPARE(QApplication::focusWidget(), field(FieldId::Value));

    QTest::mouseClick(field(FieldId::Swapped), Qt::LeftButton);  // clicked, nothing typed
    QCOMPARE(dialog_->active_field(), FieldId::Swapped);
    field(FieldId::Swapped)->setText(QStringLiteral("00 00 80 3f"));  // set directly: 1 as a Float
    QTest::keyClick(field(FieldId::Swapped), Qt::Key_Enter);
    QCOMPARE(text(FieldId::Hex), QStringLiteral("3f 80 00 00"));
    QCOMPARE(text(FieldId::Value), QStringLiteral("1."));
  }

  // Each View item selects its type mode: limits, all three fields and the
  // label change, the focus stays, and the View menu shows the check mark.
  void type_selection_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("swapped");
    QTest::addColumn<QString>("value_start");
    QTest::newRow("Short") << 113 << "Short" << QList<int>{5, 5, 6} << "57 69" << "69 57 " << "22377";
    QTest::newRow("Long") << 114 << "Long" << QList<int>{11, 11, 11} << "8b 14 57 69"
                          << "69 57 14 8b " << "-1961601175";
    QTest::newRow("Float") << 115 << "Float" << QList<int>{11, 11, 16} << "8b 14 57 69"
                           << "69 57 14 8b " << "-2.85695233e-32";
    QTest::newRow("Double") << 116 << "Double" << QList<int>{23, 23, 24} << kStartHex << kStartSwapped
                            << kStartValue;
    // The Swapped text is 30 characters, one more than the limit, and is
    // written whole.
    QTest::newRow("Long Double") << 118 << "Long Double" << QList<int>{29, 29, 29}
                                 << "40 00 ad f8 54 58 a2 bb 48 00" << "00 48 bb a2 58 54 f8 ad 00 40 "
                                 << "2.71828182845904509";
  }
  void type_selection() {
    QFETCH(int, item);
    QFETCH(QList<int>, limits);
    QCOMPARE(checked_view_items(), QList<int>{116});
    choose_view(item);
    QTEST(dialog_->type_label()->text(), "label");
    QCOMPARE(field(FieldId::Hex)->text_limit(), limits[0]);
    QCOMPARE(field(FieldId::Swapped)->text_limit(), limits[1]);
    QCOMPARE(field(FieldId::Value)->text_limit(), limits[2]);
    QTEST(text(FieldId::Hex), "hex");
    QTEST(text(FieldId::Swapped), "swapped");
    QFETCH(QString, value_start);  // Long Double digits past the 19th may vary
    QVERIFY2(text(FieldId::Value).startsWith(value_start), qPrintable(text(FieldId::Value)));
    QCOMPARE(QApplication::focusWidget(), field(FieldId::Hex));
    QCOMPARE(dialog_->active_field(), FieldId::Hex);
    QCOMPARE(checked_view_items(), QList<int>{item});
  }

  // The check mark of the View menu is a menu's check mark, though the
  // type items are one exclusive group: the menu looks exactly like a menu
  // of the same items checkable one by one, with Double checked.
  void view_check_marks_look() {
    QMenu* view = open_view_menu();
    QVERIFY(view);
    QVERIFY(!view->activeAction());
    const QImage shown = view->grab().toImage();
    const QPoint where = view->pos();
    view->hide();

    QMenu reference;
    QMenu more(dialog_->menu().submenu(123)->title());
    reference.setFont(view->font());
    for (const QAction* item : view->actions()) {
      if (item->isSeparator()) {
        reference.addSeparator();
      } else if (item->menu()) {
        reference.addMenu(&more);
      } else {
        QAction* action = reference.addAction(item->text());
        action->setShortcut(item->shortcut());
        action->setCheckable(item->isCheckable());
        action->setChecked(item->isChecked());
      }
    }
    reference.popup(where);
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    QVERIFY(!reference.activeAction());
    QVERIFY(dialog_->menu().item(116)->isChecked());
    QCOMPARE(reference.size(), view->size());
    QVERIFY(reference.grab().toImage() == shown);
  }

  // Alt+V and an item's mnemonic choose it.
  void view_mnemonics() {
    const std::pair<Qt::Key, QString> choices[] = {{Qt::Key_S, "Short"}, {Qt::Key_L, "Long"},
                                                   {Qt::Key_F, "Float"}, {Qt::Key_O, "Long Double"},
                                                   {Qt::Key_D, "Double"}};
    for (const auto& [mnemonic, label] : choices) {
      QMenu* view = open_menu(QApplication::focusWidget(), Qt::Key_V);
      QVERIFY(view);
      QTest::keyClick(view, mnemonic);
      QCOMPARE(dialog_->type_label()->text(), label);
    }
  }

  // A rejected text: the message box over the dialog shows it exactly, as
  // plain text, under the fixed caption; afterwards only the focus changed.
  void error_report_data() {
    QTest::addColumn<int>("view_item");  // 0: stay in Double
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::newRow("one byte for a Short") << 113 << FieldId::Hex << false << "41";
    QTest::newRow("two points") << 0 << FieldId::Value << false << "1.2.3";
    QTest::newRow("three signs, Long") << 114 << FieldId::Value << false << "+1-2+3";
    QTest::newRow("seven bytes for a Double") << 0 << FieldId::Swapped << false << "1 2 3 4 5 6 7";
    QTest::newRow("empty hex field") << 0 << FieldId::Hex << false << "";
    QTest::newRow("markup, pasted") << 0 << FieldId::Hex << true << "<b>1</b> &amp;";
    // U+0130 must not be read as its low byte, the digit 0.
    QTest::newRow("non-ASCII, pasted") << 113 << FieldId::Hex << true << QString::fromUtf8("\u01301 41");
  }
  void error_report() {
    QFETCH(int, view_item);
    QFETCH(FieldId, field);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    if (view_item) choose_view(view_item);
    QLineEdit* edit = this->field(field);
    if (pasted)
      paste_into(edit, text);
    else
      type_into(edit, text.isEmpty() ? QStringLiteral("\b") : text);
    QCOMPARE(edit->text(), text);
    const QString label = dialog_->type_label()->text();
    QMap<FieldId, QString> before;
    for (const FieldId id : {FieldId::Hex, FieldId::Swapped, FieldId::Value}) before[id] = this->text(id);

    bool shown = false;
    when_modal_opens(dialog_, [&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      shown = true;
      QCOMPARE(box->windowTitle(), QStringLiteral("You wrongly entered..."));
      QCOMPARE(box->text(), text);
      QCOMPARE(box->textFormat(), Qt::PlainText);
      QCOMPARE(box->icon(), QMessageBox::Information);
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(box->parentWidget(), dialog_);
      QVERIFY(box->isModal());
      box->button(QMessageBox::Ok)->click();
    });
    confirm(kEnter);
    QVERIFY(shown);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    for (const FieldId id : {FieldId::Hex, FieldId::Swapped, FieldId::Value})
      QCOMPARE(this->text(id), before[id]);
    QCOMPARE(dialog_->type_label()->text(), label);
    QCOMPARE(dialog_->focusWidget(), edit);
    QCOMPARE(AlarmCounter::alarms, 0);
  }

  // What the user types or pastes is bounded by the limit; the program's
  // own texts are not, and a field holding one cannot be typed longer.
  void text_limits() {
    QLineEdit* hex = field(FieldId::Hex);
    type_into(hex, QString(30, u'1'));
    QCOMPARE(hex->text(), QString(23, u'1'));

    QGuiApplication::clipboard()->setText(QString(22, u'2'));
    type_into(hex, QStringLiteral("12"));
    QTest::keyClick(hex, Qt::Key_V, Qt::ControlModifier);  // would make 24
    QCOMPARE(hex->text(), QStringLiteral("12"));
    QCOMPARE(AlarmCounter::alarms, 1);  // a paste that does not fit is refused with the warning

    QLineEdit* swapped = field(FieldId::Swapped);
    QTest::mouseClick(swapped, Qt::LeftButton);
    QTest::keyClick(swapped, Qt::Key_End);
    QTest::keyClick(swapped, Qt::Key_1);
    QCOMPARE(swapped->text(), kStartSwapped);
    QTest::keyClick(swapped, Qt::Key_Backspace);
    QTest::keyClick(swapped, Qt::Key_Backspace);
    QTest::keyClick(swapped, Qt::Key_1);
    QCOMPARE(swapped->text(), QStringLiteral("69 57 14 8b 0a bf 05 41"));
    QTest::keyClick(swapped, Qt::Key_Space);
    QCOMPARE(swapped->text(), QStringLiteral("69 57 14 8b 0a bf 05 41"));
    QCOMPARE(AlarmCounter::alarms, 1);  // typing beyond the limit is refused silently

    choose_view(113);  // Short: 5, 5, 6
    type_into(field(FieldId::Value), QStringLiteral("-123456"));
    QCOMPARE(field(FieldId::Value)->text(), QStringLiteral("-12345"));
  }

  // Typed characters that a field cannot hold are refused, each with the
  // warning alarm; the others reach the field.
  void keystroke_filter_data() {
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("alarms");
    QTest::newRow("hex: x, g, minus") << FieldId::Hex << "0x1g-" << "01" << 3;
    QTest::newRow("swapped: g") << FieldId::Swapped << "g" << "" << 1;
    QTest::newRow("hex: digits, letters, space") << FieldId::Hex << "09 aF eE" << "09 aF eE" << 0;
    QTest::newRow("swapped: space") << FieldId::Swapped << "a b" << "a b" << 0;
    QTest::newRow("value: number") << FieldId::Value << "-1.5e+3" << "-1.5e+3" << 0;
    QTest::newRow("value: space, hex letters") << FieldId::Value << "1 abcdfE" << "1E" << 6;
    QTest::newRow("hex: signs, point") << FieldId::Hex << "+-." << "" << 3;
    QTest::newRow("value: Latin-1 letter") << FieldId::Value << QString::fromUtf8("1\u00e9") << "1" << 1;
    QTest::newRow("hex: euro sign") << FieldId::Hex << QString::fromUtf8("\u20ac1") << "1" << 1;
    QTest::newRow("swapped: beyond 16 bits") << FieldId::Swapped << QString::fromUtf8("\U0001F600") << "" << 1;
  }
  void keystroke_filter() {
    QFETCH(FieldId, field);
    QFETCH(QString, typed);
    QLineEdit* edit = this->field(field);
    type_into(edit, QStringLiteral("\b"));
    for (const uint c : typed.toUcs4()) {
      const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
      if (c < 128)
        QTest::keyClick(edit, static_cast<char>(c));
      else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, character, Qt::NoModifier);
    }
    QTEST(edit->text(), "result");
    QTEST(AlarmCounter::alarms, "alarms");
  }

  // Editing keys and Ctrl chords are virtual keys: they pass, so select
  // all, copy, paste and undo work.  An Alt chord that would type a
  // character is judged like the character.
  void virtual_keys_pass() {
    QLineEdit* edit = field(FieldId::Hex);
    type_into(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("1212"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(AlarmCounter::alarms, 0);

    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(AlarmCounter::alarms, 2);
  }

  // Text an input method commits is judged like typed characters.
  void input_method_data() {
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("alarms");
    QTest::newRow("hex: 1x2") << FieldId::Hex << "1x2" << "12" << 1;
    QTest::newRow("value: comma") << FieldId::Value << "1,5" << "15" << 1;
    QTest::newRow("value: accepted") << FieldId::Value << "1.5" << "1.5" << 0;
    QTest::newRow("swapped: full-width digits") << FieldId::Swapped << QString::fromUtf8("\uff11\uff12") << "" << 2;
  }
  void input_method() {
    QFETCH(FieldId, field);
    QFETCH(QString, committed);
    QLineEdit* edit = this->field(field);
    type_into(edit, QStringLiteral("\b"));
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(edit, &event);
    QTEST(edit->text(), "result");
    QTEST(AlarmCounter::alarms, "alarms");
  }

  // The error box is wide enough for the window manager to show its
  // caption whole: the caption in the bold title-bar font, beside the
  // window icon and three buttons as wide as a title bar is high.  Nothing
  // else of the box changes: it is as high as a plain message box of the
  // same text, and its text shows whole.
  void error_box_width_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("typed");  // into the Value field, in Double mode
    QTest::newRow("9 pt, short text") << 9 << "1.2.3";
    QTest::newRow("9 pt, 24 characters") << 9 << "1.2.3.4.5.6.7.8.9.0.1.2.";
    QTest::newRow("20 pt, short text") << 20 << "1.2.3";
  }
  void error_box_width() {
    QFETCH(int, points);
    QFETCH(QString, typed);
    const ApplicationPointSize sized(points);
    type_into(field(FieldId::Value), typed);
    QCOMPARE(text(FieldId::Value), typed);

    const QString caption = QStringLiteral("You wrongly entered...");
    QSize size;
    int caption_room = 0;
    int label_width = -1;
    when_modal_opens(dialog_, [&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      size = box->size();
      QFont bold = QApplication::font("QMdiSubWindowTitleBar");
      bold.setBold(true);
      const int square = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
      caption_room = QFontMetrics(bold).horizontalAdvance(caption) + 4 * square;
      for (const QLabel* label : box->findChildren<QLabel*>())
        if (label->text() == typed)
          label_width = label->width() - label->fontMetrics().horizontalAdvance(typed);
      box->button(QMessageBox::Ok)->click();
    });
    confirm(kEnter);

    QMessageBox reference(QMessageBox::Information, caption, typed, QMessageBox::Ok);
    reference.setTextFormat(Qt::PlainText);
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    const QSize plain = reference.size();
    reference.hide();

    QVERIFY2(size.isValid(), "no error box");
    QVERIFY2(size.width() >= caption_room,
             qPrintable(QStringLiteral("%1 < %2").arg(size.width()).arg(caption_room)));
    QVERIFY(size.width() >= plain.width());
    QCOMPARE(size.height(), plain.height());
    QVERIFY2(label_width >= 0, "the text does not show whole");
  }

  // Ids outside the command table do nothing and do not dismiss.
  void unknown_commands() {
    for (const int id : {0, 3, 100, 108, 109, 111, 112, 117, 119, 122, 204, 301}) {
      dialog_->command(id);
      QVERIFY(dialog_->isVisible());
      QCOMPARE(dialog_->result(), 0);
      QCOMPARE(QApplication::activeModalWidget(), nullptr);
      QCOMPARE(text(FieldId::Hex), kStartHex);
      QCOMPARE(text(FieldId::Value), kStartValue);
      QCOMPARE(dialog_->type_label()->text(), QStringLiteral("Double"));
    }
  }

  // About and Help open modally over the dialog from the Help menu; Escape
  // and the close button leave them open, their button or Enter closes them.
  void about_and_help_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<ControlTexts>("texts");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("enter");
    const ControlTexts about{{202, "QUORVEX"},
                                   {201, QString::fromUtf8("\u00a9 2026 the Quorvex developers")},
                                   {203, "Builtin C-type viewer"},
                                   {204, "OK"}};
    const ControlTexts help{{302, "Press Enter or click OK to refresh"},
                                  {303, "HEX characters must be in \"bytes\""},
                                  {304, "(1 or 2 hex digits) separated by "},
                                  {305, "1 or more spaces"},
                                  {301, "Done"}};
    QTest::newRow("About, Enter") << 120 << "About" << about << 204 << true;
    QTest::newRow("About, OK") << 120 << "About" << about << 204 << false;
    QTest::newRow("Help, Enter") << 121 << "Help" << help << 301 << true;
    QTest::newRow("Help, Done") << 121 << "Help" << help << 301 << false;
  }
  void about_and_help() {
    QFETCH(int, item);
    QFETCH(QString, title);
    QFETCH(ControlTexts, texts);
    QFETCH(int, button);
    QFETCH(bool, enter);
    int result = -1;
    when_modal_opens(dialog_, [&](QWidget* modal) {
      auto* shown = qobject_cast<AboutHelpDialog*>(modal);
      QVERIFY(shown);
      QCOMPARE(shown->windowTitle(), title);
      QCOMPARE(shown->parentWidget(), dialog_);
      // Only its button closes it: no close button, no maximise button.
      QVERIFY(shown->windowFlags() & Qt::WindowTitleHint);
      QVERIFY(!(shown->windowFlags() & Qt::WindowCloseButtonHint));
      QVERIFY(!(shown->windowFlags() & Qt::WindowMaximizeButtonHint));
      for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QWidget* control = shown->control(it.key());
        QVERIFY2(control, qPrintable(QString::number(it.key())));
        QCOMPARE(control->property("text").toString(), it.value());
      }
      connect(shown, &QDialog::finished, this, [&result](int r) { result = r; });
      QTest::keyClick(shown->focusWidget(), Qt::Key_Escape);
      QVERIFY(shown->isVisible());
      shown->close();
      QVERIFY(shown->isVisible());
      if (enter)
        QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
      else
        QTest::mouseClick(qobject_cast<QPushButton*>(shown->control(button)), Qt::LeftButton);
    });
    QMenu* help_menu = dialog_->menu().submenu(119);
    QMenuBar* bar = dialog_->menu().widget();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help_menu->menuAction()).center());
    QCOMPARE(QApplication::activePopupWidget(), help_menu);
    QTest::mouseClick(help_menu, Qt::LeftButton, {},
                      help_menu->actionGeometry(dialog_->menu().item(item)).center());
    QCOMPARE(result, 204);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(dialog_->isVisible());
  }
};

QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
