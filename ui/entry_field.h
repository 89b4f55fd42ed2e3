// The entry-field operations of the main dialog: text limits, the program's
// own writes, and reading a field's text for the value core.
//
// A text limit bounds what the user types, pastes or drops into a field.
// The program's own texts are written whole even where they are longer
// than the limit: the Swapped field's text ends in a space and is one
// longer than the limit of its type mode.  QLineEdit::setMaxLength would
// cut such a text, so the limit is a validator instead.
#pragma once

#include <QString>
#include <string>

class QLineEdit;

namespace quorvex::ui {

// Limits what the user can make the field's text, from now on.
void set_text_limit(QLineEdit* field, int limit);
int text_limit(const QLineEdit* field);

// Writes the program's text into the field, whole.
void write_field_text(QLineEdit* field, const QString& text);

// The field's text as the dialog reads it: its first kMaxFieldText
// characters.
QString read_field_text(const QLineEdit* field);

// A text read from a field as the value core takes it: ASCII characters
// keep their codes, every other character becomes 0x80, which no rule of
// the core accepts.
std::string core_field_text(const QString& text);

}  // namespace quorvex::ui
