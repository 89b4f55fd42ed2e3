/*
 * Keeps one process-wide function pointer, which is called without a null check, so a replacement
 * must be callable.
 */
#include "warning_alarm.h"

#include <QApplication>

namespace quorvex::ui {

namespace {
WarningAlarm current_alarm = &QApplication::beep;
}

void sound_warning_alarm() { current_alarm(); }

WarningAlarm replace_warning_alarm(WarningAlarm alarm) {
  const WarningAlarm previous = current_alarm;
  current_alarm = alarm;
  return previous;
}

}  // namespace quorvex::ui
