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
// The View menu holds the five types of the menu template and, in its
// More Types submenu, every other type of kAllTypeModes, from the table;
// choosing one reads the stored bytes as that type, as quorvex-cli's -t
// does.  A type whose texts are wider than the five's widens the three
// fields and the dialog with them (binary128's 48-character Swapped
// text); the frame stays on the screen.  Their Value fields read and
// write quorvex-cli's texts (up to 256 characters).
//
// The three fields carry the anatomy of the stored encoding as their
// tooltip (anatomy_tooltip.h), rewritten with every outcome carried out.
// Ctrl+Up and Ctrl+Down in any of them, or View -> Next Value Up and Next
// Value Down, step the stored value to its neighbour above or below, as
// committing the neighbour's Hex text would, and leave the focus and the
// active field as they were; where there is no neighbour the warning alarm
// sounds and nothing changes.  A tooltip on the screen is rewritten at
// once.
//
// View -> Bits (F2) opens the Bits window (bits_window.h) beside the
// dialog, and F2 in either window closes it, as Escape in the window does.
// It follows every outcome carried out; a bit flipped there is committed
// as its Hex text would be.
//
// Each field's context menu adds the copy items (CopyKind) below the line
// edit's own: what the fields show now, texts of the stored bytes, and the
// command lines that explain them and reopen the dialog on them.  A menu
// closed without a choice gives the focus back to the field that had it.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <optional>

#include "commit.h"
#include "encoding_anatomy.h"
#include "menu_bar.h"
#include "template_dialog.h"

class QLabel;
class QMenu;

namespace quorvex {
struct ActionState;
}

namespace quorvex::ui {

class BitsWindow;
class EntryField;
class KeystrokeFilter;

// The copy items of the fields' context menus, in menu order.
enum class CopyKind { Hex, Swapped, Value, CInitializer, HexFloat, Shortest, ExactValue, ExplainCommand, Command };
struct CopyItem {
  CopyKind kind;
  const char* text;
};
inline constexpr CopyItem kCopyItems[] = {
    {CopyKind::Hex, "Copy Hex"},
    {CopyKind::Swapped, "Copy Hex - byteswapped"},
    {CopyKind::Value, "Copy Value"},
    {CopyKind::CInitializer, "Copy as C initializer"},
    {CopyKind::HexFloat, "Copy hex float"},
    {CopyKind::Shortest, "Copy shortest"},
    {CopyKind::ExactValue, "Copy exact value"},
    {CopyKind::ExplainCommand, "Copy --explain command"},
    {CopyKind::Command, "Copy Command"},
};

class MainDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  // Creates the dialog as it opens: keystroke filters, icon, text limits,
  // initial refresh with the focus in the Hex field, menu and accelerator.
  MainDialog();

  // Takes the state a command line's actions left (command_line.h): its
  // store, type mode and field texts, the type's limits and label; the
  // focus in the Hex field, which becomes the active field.
  void open_with(const ActionState& state);

  // The dialog procedure: OK, Quit (also Escape) and the menu items; any
  // other id does nothing.
  void command(int id) override;

  // A submenu is about to open: the View menu and its More Types submenu
  // take their check marks from the type mode, the Bits item from the Bits
  // window.
  void init_menu(int menu_id);

  // An entry field got the focus or was edited by the user.
  void field_notification(FieldId field);

  // The entry field with this id; nullptr for any other id.
  EntryField* field(FieldId id) const;
  QLabel* type_label() const { return type_label_; }
  const MenuBar& menu() const { return menu_; }
  FieldId active_field() const { return active_; }

  // The Bits window; nullptr until it was first opened.
  BitsWindow* bits_window() const { return bits_; }
  // F2: opens the Bits window when it is closed, closes it when it is open.
  void toggle_bits_window();
  // Flips bit `bit` of the encoding and commits the new bytes as their Hex
  // text; the focus stays where it is.
  void flip_bit(int bit);

  // What a copy item puts on the clipboard; none where it is disabled.
  // Copy Hex, Copy Hex - byteswapped (without the trailing space) and Copy
  // Value copy what the fields show; the hex float and shortest texts
  // carry the suffix that makes them C literals of the value (L, Q).
  std::optional<QString> copy_text(CopyKind kind) const;

  const TypeMode& type_mode() const { return mode_; }
  const ValueStore& store() const { return store_; }

  // Ends the dialog; the Bits window closes with it.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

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
  // The three fields' tooltip, from the store as the type mode reads it;
  // a tooltip on the screen shows the new text at once.
  void write_tooltips();
  void add_copy_items(QMenu* menu);
  // The More Types items, one per type of the table after the five.
  void add_more_types();
  // The limits, the keystroke rules and the width of the current type.
  void fit_to_type_mode();
  void set_text_limits(const TextLimits& limits);
  // Puts the whole frame on the screen, at the template's position where
  // it fits; with `keep_position`, as near its present position as fits.
  void place_on_screen(bool keep_position = false);
  // A menu of the bar opens or closes.
  void menu_shown();
  void menu_hidden();

  QString cli_program_;
  QString own_program_;
  BitsWindow* bits_ = nullptr;
  std::optional<FieldId> tooltip_field_;  // the field whose tooltip was last shown
  QPoint tooltip_position_;
  QPointer<QWidget> focus_before_menu_;
  bool menu_chose_ = false;
  int placement_checks_ = 0;  // moves after show that still re-check the placement
  bool shown_ = false;

  EntryField* const hex_;
  EntryField* const swapped_;
  EntryField* const value_;
  QLabel* const type_label_;
  MenuBar menu_;
  KeystrokeFilter* filters_[3] = {};  // of the Hex, Swapped and Value fields
  // The controls the dialog widens or moves for a wide type, with their
  // geometry from the template.
  struct TemplatePlace {
    QWidget* control;
    QRect geometry;
    bool widens;  // wider by the extra width; else moved by half of it
  };
  QList<TemplatePlace> template_places_;

  ValueStore store_ = initial_store();
  TypeMode mode_ = kInitialTypeMode;
  FieldId active_ = FieldId::Hex;
};

}  // namespace quorvex::ui
