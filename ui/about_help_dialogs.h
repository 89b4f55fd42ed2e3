// The About (template 200) and Help (template 300) dialogs.  Each closes
// on its one button, also reached with Enter; Escape and every other
// command leave it open.
#pragma once

#include "template_dialog.h"

namespace quorvex::ui {

class AboutDialog final : public TemplateDialog {
 public:
  explicit AboutDialog(QWidget* owner);
  void command(int id) override;
};

class HelpDialog final : public TemplateDialog {
 public:
  explicit HelpDialog(QWidget* owner);
  void command(int id) override;
};

}  // namespace quorvex::ui
