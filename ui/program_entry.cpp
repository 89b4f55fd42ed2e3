#include "program_entry.h"

#include "main_dialog.h"

namespace quorvex::ui {

int run_main_dialog() {
  MainDialog dialog;
  dialog.exec();  // its result is not used
  return 0;
}

}  // namespace quorvex::ui
