// The main dialog (template 100): the three entry fields over the value
// core, the type label, OK and Quit, menu 108 and accelerator table 108.
//
// The active field, which OK and Enter commit, is the entry field that last
// received the keyboard focus or that the user last edited.  The program's
// own writes emit no edit notification, and the only focus it sets itself
// is on the field that is already active, so they never change it.
//
// Every text the program writes into a field goes through carry_out, and
// every event of a field passes field_event before the field sees it.
//
// The three fields carry the anatomy of the stored encoding as their
// tooltip (anatomy_tooltip.h), rewritten with every outcome carried out.
// Ctrl+Up and Ctrl+Down in any of them step the stored value to its
// neighbour above or below, as committing the neighbour's Hex text would,
// and leave the focus and the active field as they were; where there is no
// neighbour the warning alarm sounds and nothing changes.
#pragma once

#include "commit.h"
#include "encoding_anatomy.h"
#include "menu_bar.h"
#include "template_dialog.h"

class QLabel;

namespace quorvex::ui {

class EntryField;

class MainDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  // Creates the dialog as it opens: keystroke filters, icon, text limits,
  // initial refresh with the focus in the Hex field, menu and accelerator.
  MainDialog();

  // The dialog procedure: OK, Quit (also Escape) and the menu items; any
  // other id does nothing.
  void command(int id) override;

  // A submenu is about to open: the View menu takes its check marks from
  // the type mode.
  void init_menu(int menu_id);

  // An entry field got the focus or was edited by the user.
  void field_notification(FieldId field);

  // The entry field with this id; nullptr for any other id.
  EntryField* field(FieldId id) const;
  QLabel* type_label() const { return type_label_; }
  const MenuBar& menu() const { return menu_; }
  FieldId active_field() const { return active_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // An event of entry field `id` before the field sees it; true to keep it
  // from the field.
  bool field_event(FieldId id, QEvent* event);

  void commit_active_field();
  // Ctrl+Up and Ctrl+Down.
  void step(StepDirection direction);
  void quit();
  // Carries out a core outcome; `read_text` is the committed field's text
  // as read, shown by an error report.
  void carry_out(const Outcome& outcome, const QString& read_text);
  void show_error_report(const QString& text);
  // The three fields' tooltip, from the store as the type mode reads it.
  void write_tooltips();

  EntryField* const hex_;
  EntryField* const swapped_;
  EntryField* const value_;
  QLabel* const type_label_;
  MenuBar menu_;

  ValueStore store_ = initial_store();
  TypeMode mode_ = kInitialTypeMode;
  FieldId active_ = FieldId::Hex;
};

}  // namespace quorvex::ui
