// The entry fields of the main dialog: line edits with a text limit, the
// program's own writes, and the rule for pasted text.
//
// A text limit bounds what the user types, pastes or drops into a field.
// The program's own texts are written whole even where they are longer
// than the limit: the Swapped field's text ends in a space and is one
// longer than the limit of its type mode.  QLineEdit::setMaxLength would
// cut such a text, so the limit is a validator instead.
//
// Pasted text is not judged by the keystroke filter, only by the limit:
// every way of pasting (the paste keys, the selection paste of the middle
// button and of Ctrl+Shift+Insert where the window system has a selection,
// the context menu's Paste, drag and drop) goes through fitting_paste.
#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>
#include <string>

#include "field_text.h"

class QMenu;

namespace quorvex::ui {

// A field's text limit until the dialog sets one: the window system's
// default for entry fields.
inline constexpr int kDefaultTextLimit = 32;

// The text a paste puts into a field of limit `limit` when `kept`
// characters of the field's text stay (its text without the selection the
// paste replaces): `pasted` itself when the result fits the limit, else
// `pasted` without its leading and trailing white space (TAB, LF, VT, FF,
// CR, SPACE) when that fits; nothing when neither fits and the paste is
// refused.  An empty paste adds nothing and is taken as it is.  For example the Swapped text "69 57 14 8b 0a bf 05 40 "
// (24 characters) pasted over the whole Hex field of limit 23 yields
// "69 57 14 8b 0a bf 05 40"; pasted after one kept character, nothing.
std::optional<QString> fitting_paste(qsizetype kept, const QString& pasted, int limit);

class TextLimit;

class EntryField final : public QLineEdit {
  Q_OBJECT

 public:
  EntryField(const QString& text, QWidget* parent);

  // Limits what the user can make the field's text, from now on.
  void set_text_limit(int limit);
  int text_limit() const;

  // Writes the program's text into the field, whole.
  void write_text(const QString& text);

  // The field's text as the dialog reads it: its first `max_characters`
  // characters (kMaxFieldText for the five types of the View menu, the
  // commit reads no more).
  QString read_text(std::size_t max_characters = kMaxFieldText) const;

  // The program's last text written into the field.
  QString program_text() const;

 signals:
  // The context menu is built, the line edit's items in it, and is about
  // to pop up: the dialog adds its own items.
  void context_menu_built(QMenu* menu);

 protected:
  // The ways of pasting: each pastes what fitting_paste yields, or refuses
  // with the warning alarm and leaves the text as it was.
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A paste of `text` over the selection: false when it fits as it is, for
  // the line edit's own paste to go ahead; otherwise pastes the trimmed
  // text or refuses with the warning alarm, and returns true.
  bool trim_or_refuse(const QString& text);

  TextLimit* const limit_;
};

// A text read from a field as the value core takes it: ASCII characters
// keep their codes, every other character becomes 0x80, which no rule of
// the core accepts.
std::string core_field_text(const QString& text);

}  // namespace quorvex::ui
