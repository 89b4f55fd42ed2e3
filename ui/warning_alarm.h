// The warning sound for a refused keystroke.  Tests put a counter in place
// of the real sound.
#pragma once

namespace quorvex::ui {

using WarningAlarm = void (*)();

// Sounds the warning alarm: QApplication::beep unless replaced.
void sound_warning_alarm();

// Replaces the alarm; returns the one it replaced.
WarningAlarm replace_warning_alarm(WarningAlarm alarm);

}  // namespace quorvex::ui
