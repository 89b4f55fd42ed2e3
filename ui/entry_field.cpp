#include "entry_field.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

#include "char_classes.h"
#include "field_text.h"
#include "warning_alarm.h"

namespace quorvex::ui {

// Accepts a text no longer than the limit, and the program's last text
// whatever its length.  A user's edit that would make the text longer is
// undone by the field.
class TextLimit final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;

  State validate(QString& input, int& /*position*/) const override {
    return input.size() <= limit || input == program_text ? Acceptable : Invalid;
  }

  int limit = kDefaultTextLimit;
  QString program_text;
};

namespace {

bool is_white_space(QChar c) {
  return c.unicode() < 128 && quorvex::is_white_space(static_cast<unsigned char>(c.unicode()));
}

QString clipboard_text(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

// The clipboard a paste key reads.  Ctrl+Shift+Insert pastes the selection
// where the window system has one, as the line edit itself does.
QClipboard::Mode paste_key_mode(const QKeyEvent& key) {
  const bool selection = key.key() == Qt::Key_Insert &&
                         key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                         QGuiApplication::clipboard()->supportsSelection();
  return selection ? QClipboard::Selection : QClipboard::Clipboard;
}

}  // namespace

std::optional<QString> fitting_paste(qsizetype kept, const QString& pasted, int limit) {
  if (pasted.isEmpty() || kept + pasted.size() <= limit) return pasted;
  qsizetype first = 0;
  qsizetype end = pasted.size();
  while (first < end && is_white_space(pasted[first])) ++first;
  while (end > first && is_white_space(pasted[end - 1])) --end;
  if (kept + (end - first) <= limit) return pasted.mid(first, end - first);
  return std::nullopt;
}

EntryField::EntryField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent), limit_(new TextLimit(this)) {
  setValidator(limit_);
}

void EntryField::set_text_limit(int limit) { limit_->limit = limit; }

int EntryField::text_limit() const { return limit_->limit; }

void EntryField::write_text(const QString& text) {
  limit_->program_text = text;
  setText(text);
}

QString EntryField::program_text() const { return limit_->program_text; }

QString EntryField::read_text(std::size_t max_characters) const {
  QString read;
  std::size_t count = 0;
  for (const uint c : text().toUcs4()) {
    if (count++ == max_characters) break;
    read.append(QChar::fromUcs4(c));
  }
  return read;
}

bool EntryField::trim_or_refuse(const QString& text) {
  const std::optional<QString> fitting =
      fitting_paste(this->text().size() - selectedText().size(), text, text_limit());
  if (fitting && *fitting == text) return false;
  if (fitting)
    insert(*fitting);
  else
    sound_warning_alarm();
  return true;
}

void EntryField::keyPressEvent(QKeyEvent* event) {
  if (!isReadOnly() && event->matches(QKeySequence::Paste) &&
      trim_or_refuse(clipboard_text(paste_key_mode(*event)))) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void EntryField::contextMenuEvent(QContextMenuEvent* event) {
  // The line edit's own menu, with its Paste item taken through the rule.
  // The item is the one connected to paste().
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions())
    if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
        disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
      connect(action, &QAction::triggered, this, [this] {
        if (!trim_or_refuse(clipboard_text(QClipboard::Clipboard))) paste();
      });
  menu->setAttribute(Qt::WA_DeleteOnClose);
  emit context_menu_built(menu);
  menu->popup(event->globalPos());
}

void EntryField::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection at the cursor, which its press
  // has put where it was clicked.
  if (event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection()) {
    deselect();
    if (trim_or_refuse(clipboard_text(QClipboard::Selection))) return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void EntryField::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  if (isReadOnly() || text.isNull()) {
    QLineEdit::dropEvent(event);
    return;
  }
  // A drop inserts at the drop position and replaces nothing.
  const std::optional<QString> fitting = fitting_paste(this->text().size(), text, text_limit());
  if (!fitting) {
    sound_warning_alarm();
    event->ignore();
    QDragLeaveEvent leave;  // takes away the drop position's cursor
    QLineEdit::dragLeaveEvent(&leave);
    return;
  }
  if (*fitting == text) {
    QLineEdit::dropEvent(event);
    return;
  }
  QMimeData trimmed;
  trimmed.setText(*fitting);
  QDropEvent trimmed_drop(event->position(), event->possibleActions(), &trimmed, event->buttons(),
                          event->modifiers());
  QLineEdit::dropEvent(&trimmed_drop);
  event->setDropAction(trimmed_drop.dropAction());
  event->setAccepted(trimmed_drop.isAccepted());
}

std::string core_field_text(const QString& text) {
  std::string result;
  for (const uint c : text.toUcs4()) result += c < 128 ? static_cast<char>(c) : '\x80';
  return result;
}

}  // namespace quorvex::ui

#include "entry_field.moc"
