// Program entry: runs the main dialog until the user quits.
#pragma once

namespace quorvex::ui {

// Runs the main dialog modally in the running QApplication; returns the
// program's exit code, 0.
int run_main_dialog();

}  // namespace quorvex::ui
