/*
 * Each dialog builds itself from its own template and overrides command, where the id of its one
 * button ends it with kAboutHelpResult and any other id is dropped.
 */
#include "about_help_dialogs.h"

#include "resources/dialogs.h"

namespace quorvex::ui {

AboutDialog::AboutDialog(QWidget* owner) : TemplateDialog(kDialog200, owner) {}

void AboutDialog::command(int id) {
  switch (id) {
    case kAboutOk:
      done(kAboutHelpResult);
      break;
    default:  // DID_CANCEL from Escape included
      break;
  }
}

HelpDialog::HelpDialog(QWidget* owner) : TemplateDialog(kDialog300, owner) {}

void HelpDialog::command(int id) {
  switch (id) {
    case kHelpDone:
      done(kAboutHelpResult);
      break;
    default:  // DID_CANCEL from Escape included
      break;
  }
}

}  // namespace quorvex::ui
