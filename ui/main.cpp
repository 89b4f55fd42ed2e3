// Quorvex: shows how the built-in numeric types are laid out in memory.
#include <QApplication>

#include "program_entry.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Ties the window to quorvex.desktop, for its name and icon in the task list.
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvex"));
  return quorvex::ui::run_main_dialog();
}
