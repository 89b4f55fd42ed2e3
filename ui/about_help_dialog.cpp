#include "about_help_dialog.h"

#include "resources/dialogs.h"

namespace quorvex::ui {

AboutHelpDialog::AboutHelpDialog(const AboutHelpTemplate& dialog, QWidget* owner)
    : TemplateDialog(dialog.dialog, owner), closing_button_(dialog.closing_button) {
  // The close request is one of the commands the dialog ignores: a close
  // button would be a control that does nothing.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
}

void AboutHelpDialog::command(int id) {
  if (id == closing_button_) done(kAboutHelpResult);
}

}  // namespace quorvex::ui
