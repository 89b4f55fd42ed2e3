// Program entry: every way of quitting ends the main dialog's modal loop and
// gives exit code 0.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "dialog_driver.h"
#include "main_dialog.h"
#include "program_entry.h"
#include "resources/dialogs.h"

using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

// Each data row picks one quit path, and the test arms a callback before starting the program's
// modal loop, which blocks until the dialog closes. The callback runs inside that loop, records
// the dialog's finish code and quits by the chosen path. The checks after the loop returns then
// judge the exit code, the finish code and what windows are left.
enum QuitPath { kQuitButton, kEscape, kCloseButton, kFileExit, kF3 };

void quit_by(QuitPath path, MainDialog* dialog) {
  QWidget* focus = dialog->focusWidget();
  switch (path) {
    case kQuitButton:
      QTest::mouseClick(qobject_cast<QPushButton*>(dialog->control(kMainQuit)), Qt::LeftButton);
      break;
    case kEscape:
      QTest::keyClick(focus, Qt::Key_Escape);
      break;
    case kCloseButton:
      dialog->close();
      break;
    case kFileExit: {
      QMenu* file = open_menu(focus, Qt::Key_F);
      // A failed check returns from this function only, so the caller's visibility test still runs
      // and closes the dialog.
      QVERIFY(file);
      QTest::keyClick(file, Qt::Key_E);
      break;
    }
    case kF3:
      QTest::keyClick(focus, Qt::Key_F3);
      break;
  }
}

}  // namespace

class ProgramEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void quit_data() {
    QTest::addColumn<int>("path");
    QTest::newRow("Quit button") << int{kQuitButton};
    QTest::newRow("Escape") << int{kEscape};
    QTest::newRow("close button") << int{kCloseButton};
    QTest::newRow("File, Exit") << int{kFileExit};
    QTest::newRow("F3") << int{kF3};
  }
  void quit() {
    QFETCH(int, path);
    bool ran = false;
    // Differs from both 1 and the forced -2, so a dialog that never reports finishing fails the
    // comparison.
    int result = -1;
    when_modal_opens(
        nullptr,
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<MainDialog*>(modal);
          QVERIFY(dialog);
          QVERIFY(QTest::qWaitForWindowActive(dialog));
          connect(dialog, &QDialog::finished, this, [&result](int r) { result = r; });
          ran = true;
          quit_by(static_cast<QuitPath>(path), dialog);
          // The qualified call bypasses any override of done() in MainDialog; result becomes -2.
          if (dialog->isVisible()) dialog->QDialog::done(-2);  // did not quit: end the loop, fail below
        },
        this);
    QCOMPARE(run_main_dialog(), 0);
    QVERIFY(ran);
    QCOMPARE(result, 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Hidden windows are listed too, so the dialog must be destroyed, not merely closed.
    for (QWidget* window : QApplication::topLevelWidgets())
      QVERIFY(!qobject_cast<MainDialog*>(window));
  }
};

QTEST_MAIN(ProgramEntryTest)
#include "program_entry_test.moc"
