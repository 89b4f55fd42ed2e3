// The About and Help dialogs, one class fed by their templates: each closes
// on its one push button, also reached with Enter, and nothing else closes
// it.  Escape and every other command leave it open, and the window shows
// no close button and no maximise button.
#pragma once

#include "resource_types.h"
#include "template_dialog.h"

namespace quorvex::ui {

class AboutHelpDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  // `dialog` is kAbout or kHelp; `owner` is the window it stays over.
  AboutHelpDialog(const AboutHelpTemplate& dialog, QWidget* owner);

  void command(int id) override;

 private:
  int closing_button_;
};

}  // namespace quorvex::ui
