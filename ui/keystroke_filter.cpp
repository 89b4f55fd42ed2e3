#include "keystroke_filter.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <array>

#include "keystroke_decision.h"
#include "warning_alarm.h"

namespace quorvex::ui {

namespace {

// Editing and navigation keys: virtual keys, whatever text they carry.
constexpr std::array kEditingKeys{
    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,
    Qt::Key_Down,      Qt::Key_Home,   Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
    Qt::Key_Insert,    Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
    Qt::Key_Escape,    Qt::Key_Clear,
};

bool is_standard_shortcut(const QKeyEvent& key) {
  for (int k = QKeySequence::HelpContents; k <= QKeySequence::Cancel; ++k)
    if (key.matches(static_cast<QKeySequence::StandardKey>(k))) return true;
  return false;
}

// A key press is a typed character when the field would insert its text:
// printable text that no editing key, function key or standard shortcut
// (copy, paste, undo ...) claims, without Ctrl (Ctrl with Alt is AltGr on
// some systems).  Every other key press is a virtual key.  An Alt or Meta
// chord with printable text is a typed character, because the field
// inserts that text.
bool is_typed_text(const QKeyEvent& key) {
  const QString text = key.text();
  if (text.isEmpty() || !QChar::isPrint(text.toUcs4().value(0))) return false;
  if (std::find(kEditingKeys.begin(), kEditingKeys.end(), key.key()) != kEditingKeys.end())
    return false;
  if (key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35) return false;
  const Qt::KeyboardModifiers chord = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  if (chord == Qt::ControlModifier) return false;
  return !is_standard_shortcut(key);
}

// The 16-bit character code a character is judged by; one beyond 16 bits
// counts as 0xffff, which no field accepts.
std::uint16_t char_code(uint c) { return static_cast<std::uint16_t>(std::min<uint>(c, 0xffff)); }

// The characters of `text` that `field` accepts; sounds the alarm once for
// each character it refuses.
QString accepted_text(FieldId field, TextRules rules, const QString& text) {
  QString kept;
  for (const uint c : text.toUcs4()) {
    if (keystroke_decision(field, KeyKind::Character, char_code(c), rules) == Keystroke::PassOn)
      kept.append(QChar::fromUcs4(c));
    else
      sound_warning_alarm();
  }
  return kept;
}

}  // namespace

KeystrokeFilter::KeystrokeFilter(FieldId field, QObject* field_widget)
    : QObject(field_widget), field_(field) {
  field_widget->installEventFilter(this);
}

bool KeystrokeFilter::eventFilter(QObject* watched, QEvent* event) {
  // Key releases and every event that carries no typed text pass.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!is_typed_text(*key)) return false;
    const QString kept = accepted_text(field_, rules_, key->text());
    if (kept == key->text()) return false;
    if (!kept.isEmpty()) {
      QKeyEvent rest(QEvent::KeyPress, key->key(), key->modifiers(), kept, key->isAutoRepeat());
      QCoreApplication::sendEvent(watched, &rest);
    }
    return true;
  }
  if (event->type() == QEvent::InputMethod) {
    // Text an input method commits counts as typed; its preedit is not text yet.
    auto* input = static_cast<QInputMethodEvent*>(event);
    const QString kept = accepted_text(field_, rules_, input->commitString());
    if (kept == input->commitString()) return false;
    QInputMethodEvent rest(input->preeditString(), input->attributes());
    rest.setCommitString(kept, input->replacementStart(), input->replacementLength());
    QCoreApplication::sendEvent(watched, &rest);
    return true;
  }
  return false;
}

}  // namespace quorvex::ui
