#include "main_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <optional>

#include "about_help_dialog.h"
#include "anatomy_tooltip.h"
#include "caption_width.h"
#include "entry_field.h"
#include "icon.h"
#include "keystroke_filter.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "type_mode.h"
#include "value_step.h"
#include "warning_alarm.h"

namespace quorvex::ui {

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

// The keys that step the stored value, in any of the three fields; the
// arrows of the keypad too.
struct StepKey {
  QKeyCombination key;
  StepDirection direction;
};
constexpr StepKey kStepKeys[] = {
    {Qt::ControlModifier | Qt::Key_Up,   StepDirection::Up},
    {Qt::ControlModifier | Qt::Key_Down, StepDirection::Down},
};

std::optional<StepDirection> step_direction(const QKeyEvent& key) {
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
  for (const StepKey& step : kStepKeys)
    if (step.key == pressed) return step.direction;
  return std::nullopt;
}

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Widget>
Widget* control_of(const TemplateDialog& dialog, FieldId id) {
  return qobject_cast<Widget*>(dialog.control(static_cast<int>(id)));
}

void run_about_help(const AboutHelpTemplate& dialog, QWidget* owner) {
  AboutHelpDialog shown(dialog, owner);
  shown.exec();  // its result is not used
}

}  // namespace

MainDialog::MainDialog()
    : TemplateDialog(kDialog100, nullptr),
      hex_(control_of<EntryField>(*this, FieldId::Hex)),
      swapped_(control_of<EntryField>(*this, FieldId::Swapped)),
      value_(control_of<EntryField>(*this, FieldId::Value)),
      type_label_(control_of<QLabel>(*this, FieldId::TypeLabel)),
      menu_(kMenu108Items, this, [this](int id) { command(id); }, [this](int id) { init_menu(id); }) {
  for (const FieldId id : kEntryFields) {
    EntryField* edit = field(id);
    new KeystrokeFilter(id, edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, id] { field_notification(id); });
  }
  setWindowIcon(load_icon_107());

  const TypeModeInfo& initial = *type_mode_info(kInitialTypeMode);
  hex_->set_text_limit(initial.hex_limit);
  swapped_->set_text_limit(initial.hex_limit);
  value_->set_text_limit(initial.value_limit);
  carry_out(initial_refresh(store_), QString());

  // The View items: checkable, one checked at a time.
  auto* view_items = new QActionGroup(this);
  for (const TypeModeInfo& info : kTypeModes) {
    QAction* item = menu_.item(info.menu_item);
    item->setCheckable(true);
    view_items->addAction(item);
  }
  attach_menu_bar(menu_.widget());
  install_accelerators(kAccelerator108, this, [this](int id) { command(id); });
}

void MainDialog::command(int id) {
  switch (id) {
    case kMainOk:
      commit_active_field();
      break;
    case kMainQuit:
    case kFileExit:
      quit();
      break;
    case kHelpAbout:
      run_about_help(kAbout, this);
      break;
    case kHelpHelp:
      run_about_help(kHelp, this);
      break;
    default:
      if (const TypeModeInfo* selected = type_mode_for_menu_item(id))
        carry_out(select_type_mode(store_, mode_, selected->mode), QString());
      break;
  }
}

void MainDialog::init_menu(int menu_id) {
  if (menu_id != kViewMenu) return;
  for (const TypeModeInfo& info : kTypeModes)
    menu_.item(info.menu_item)->setChecked((static_cast<int>(mode_) & static_cast<int>(info.mode)) != 0);
}

void MainDialog::field_notification(FieldId field) { active_ = field; }

EntryField* MainDialog::field(FieldId id) const {
  switch (id) {
    case FieldId::Hex:
      return hex_;
    case FieldId::Swapped:
      return swapped_;
    case FieldId::Value:
      return value_;
    case FieldId::TypeLabel:
      break;
  }
  return nullptr;
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  for (const FieldId id : kEntryFields)
    if (watched == field(id)) return field_event(id, event);
  return TemplateDialog::eventFilter(watched, event);
}

bool MainDialog::field_event(FieldId id, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      field_notification(id);
      return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const std::optional<StepDirection> direction = step_direction(*static_cast<QKeyEvent*>(event));
      if (!direction) return false;
      // Claimed before any shortcut of the dialog, so that the press comes here.
      event->accept();
      if (event->type() == QEvent::KeyPress) step(*direction);
      return true;
    }
    default:
      return false;
  }
}

void MainDialog::commit_active_field() {
  EntryField* edit = field(active_);
  if (!edit) return;
  const QString text = edit->read_text();
  carry_out(commit(store_, mode_, active_, core_field_text(text)), text);
}

void MainDialog::step(StepDirection direction) {
  const std::optional<Outcome> outcome = step_value(store_, mode_, direction);
  if (outcome)
    carry_out(*outcome, QString());
  else
    sound_warning_alarm();
}

void MainDialog::quit() { done(kQuitResult); }

void MainDialog::carry_out(const Outcome& outcome, const QString& read_text) {
  if (outcome.limits) {
    hex_->set_text_limit(outcome.limits->hex);
    swapped_->set_text_limit(outcome.limits->swapped);
    value_->set_text_limit(outcome.limits->value);
  }
  for (const FieldUpdate& update : outcome.updates)
    if (EntryField* edit = field(update.field)) edit->write_text(to_qstring(update.text));
  write_tooltips();
  if (outcome.label) type_label_->setText(to_qstring(*outcome.label));
  if (outcome.error) show_error_report(read_text);
  if (outcome.focus) field(*outcome.focus)->setFocus(Qt::OtherFocusReason);
}

void MainDialog::write_tooltips() {
  const QString tooltip = anatomy_tooltip(store_, mode_);
  for (const FieldId id : kEntryFields) field(id)->setToolTip(tooltip);
}

void MainDialog::show_error_report(const QString& text) {
  // The text is the user's: shown as it is, never as markup.
  QMessageBox box(QMessageBox::Information, to_qstring(kErrorCaption), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  widen_for_caption(box);
  box.exec();
}

}  // namespace quorvex::ui
