// Program entry: runs the main dialog until the user quits.
#pragma once

namespace quorvex {
struct ActionState;
}

namespace quorvex::ui {

// Runs the main dialog modally in the running QApplication, opened on the
// initial value or on `state` (what the command line's actions left);
// returns the program's exit code, 0.
int run_main_dialog();
int run_main_dialog(const ActionState& state);

}  // namespace quorvex::ui
