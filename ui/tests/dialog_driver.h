// Helpers for driving the real dialogs from Qt Test: acting on a modal
// window while it runs its own event loop, typing into fields, counting
// warning alarms.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "entry_field.h"
#include "main_dialog.h"
#include "resources/dialogs.h"
#include "warning_alarm.h"

namespace quorvex::ui::testing {

// Counts the warning alarms instead of sounding them, while it exists.
class AlarmCounter {
 public:
  AlarmCounter() : previous_(replace_warning_alarm(&count)) { alarms = 0; }
  ~AlarmCounter() { replace_warning_alarm(previous_); }
  AlarmCounter(const AlarmCounter&) = delete;
  AlarmCounter& operator=(const AlarmCounter&) = delete;
  static inline int alarms = 0;

 private:
  static void count() { ++alarms; }
  WarningAlarm previous_;
};

// The main dialog as the program opens it, shown, with the warning alarms
// counted while it exists.
struct OpenMainDialog {
  OpenMainDialog() { dialog.show(); }
  AlarmCounter alarms;
  MainDialog dialog;
};

// The base of the Qt Test objects whose every test function drives a main
// dialog of its own, opened and active before the function runs and
// closed after it.
class OpenDialogTest : public QObject {
  Q_OBJECT

 protected:
  MainDialog* dialog_ = nullptr;

 private slots:
  void init() {
    open_ = std::make_unique<OpenMainDialog>();
    dialog_ = &open_->dialog;
    QVERIFY(QTest::qWaitForWindowActive(dialog_));
  }
  void cleanup() {
    open_.reset();
    dialog_ = nullptr;
  }

 private:
  std::unique_ptr<OpenMainDialog> open_;
};

// Gives the application font this point size while it exists.
class ApplicationPointSize {
 public:
  explicit ApplicationPointSize(int points) : previous_(QApplication::font()) {
    QFont sized = previous_;
    sized.setPointSize(points);
    QApplication::setFont(sized);
  }
  ~ApplicationPointSize() { QApplication::setFont(previous_); }
  ApplicationPointSize(const ApplicationPointSize&) = delete;
  ApplicationPointSize& operator=(const ApplicationPointSize&) = delete;

 private:
  QFont previous_;
};

// Once a modal window other than `current` is active, calls `act` with it.
// Arms a polling timer and returns at once: the call that opens the window
// (exec) runs the timer in its own loop.  The timer goes with `current`, or
// with `owner` when there is no current window.
inline void when_modal_opens(QWidget* current, std::function<void(QWidget*)> act,
                             QObject* owner = nullptr) {
  auto* timer = new QTimer(current ? static_cast<QObject*>(current) : owner);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, current = QPointer<QWidget>(current), act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == current || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(10);
}

// Clicks into the field, selects its text with Ctrl+A and types `text`
// over it, one key event per character.
inline void type_into(QLineEdit* field, const QString& text) {
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, text);
}

// Selects the type mode of View item `view_item` and commits `hex` into the
// Hex field, which becomes the active field and gets the focus, as with the
// OK button; the dialog need not be shown.
inline void commit_hex(MainDialog& dialog, int view_item, const QString& hex) {
  dialog.command(view_item);
  dialog.field_notification(FieldId::Hex);
  dialog.field(FieldId::Hex)->setText(hex);
  dialog.command(kMainOk);
}

// Opens a menu bar's submenu with its Alt mnemonic; returns the open menu.
inline QMenu* open_menu(QWidget* window, Qt::Key mnemonic) {
  QTest::keyClick(window, mnemonic, Qt::AltModifier);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

}  // namespace quorvex::ui::testing
