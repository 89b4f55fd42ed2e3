#include "program_entry.h"

#include "actions.h"
#include "main_dialog.h"

namespace quorvex::ui {

int run_main_dialog() { return run_main_dialog(ActionState()); }

int run_main_dialog(const ActionState& state) {
  MainDialog dialog;
  dialog.open_with(state);
  dialog.exec();  // its result is not used
  return 0;
}

}  // namespace quorvex::ui
