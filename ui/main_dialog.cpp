#include "main_dialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "about_help_dialogs.h"
#include "entry_field.h"
#include "icon.h"
#include "keystroke_filter.h"
#include "menu_bar.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "type_mode.h"

namespace quorvex::ui {

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainDialog::MainDialog() : TemplateDialog(kDialog100, nullptr) {
  for (const FieldId id : kEntryFields) {
    QLineEdit* edit = field(id);
    new KeystrokeFilter(id, edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, id] { field_notification(id); });
  }
  setWindowIcon(load_icon_107());

  const TypeModeInfo& initial = *type_mode_info(kInitialTypeMode);
  set_text_limit(field(FieldId::Hex), initial.hex_limit);
  set_text_limit(field(FieldId::Swapped), initial.hex_limit);
  set_text_limit(field(FieldId::Value), initial.value_limit);
  carry_out(initial_refresh(store_), QString());

  const auto procedure = [this](int id) { command(id); };
  menu_bar_ = build_menu_bar(kMenu108Items, this, procedure, [this](int id) { init_menu(id); });
  attach_menu_bar(menu_bar_);
  install_accelerators(kAccelerator108, this, procedure);
}

void MainDialog::command(int id) {
  switch (id) {
    case DID_OK:
      commit_active_field();
      break;
    case DID_CANCEL:
    case kFileExit:
      quit();
      break;
    case kHelpAbout: {
      AboutDialog about(this);
      about.exec();
      break;
    }
    case kHelpHelp: {
      HelpDialog help(this);
      help.exec();
      break;
    }
    default:
      if (const TypeModeInfo* selected = type_mode_for_menu_item(id))
        carry_out(select_type_mode(store_, mode_, selected->mode), QString());
      break;
  }
}

void MainDialog::init_menu(int menu_id) {
  if (menu_id != kViewMenu) return;
  QMenu* view = find_submenu(menu_bar_, kViewMenu);
  for (const TypeModeInfo& info : kTypeModes)
    set_menu_item_checked(view, info.menu_item,
                          (static_cast<int>(mode_) & static_cast<int>(info.mode)) != 0);
}

void MainDialog::field_notification(FieldId field) { active_ = field; }

QLineEdit* MainDialog::field(FieldId id) const {
  return qobject_cast<QLineEdit*>(control(static_cast<int>(id)));
}

QLabel* MainDialog::type_label() const {
  return qobject_cast<QLabel*>(control(static_cast<int>(FieldId::TypeLabel)));
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (const FieldId id : kEntryFields)
      if (watched == field(id)) field_notification(id);
  return TemplateDialog::eventFilter(watched, event);
}

void MainDialog::commit_active_field() {
  QLineEdit* edit = field(active_);
  if (!edit) return;
  const QString text = read_field_text(edit);
  carry_out(commit(store_, mode_, active_, core_field_text(text)), text);
}

void MainDialog::quit() { done(1); }

void MainDialog::carry_out(const Outcome& outcome, const QString& read_text) {
  if (outcome.limits) {
    set_text_limit(field(FieldId::Hex), outcome.limits->hex);
    set_text_limit(field(FieldId::Swapped), outcome.limits->swapped);
    set_text_limit(field(FieldId::Value), outcome.limits->value);
  }
  for (const FieldUpdate& update : outcome.updates)
    if (QLineEdit* edit = field(update.field)) write_field_text(edit, to_qstring(update.text));
  if (outcome.label) type_label()->setText(to_qstring(*outcome.label));
  if (outcome.error) show_error_report(read_text);
  if (outcome.focus) field(*outcome.focus)->setFocus(Qt::OtherFocusReason);
}

void MainDialog::show_error_report(const QString& text) {
  // The text is the user's: shown as it is, never as markup.
  QMessageBox box(QMessageBox::Information, to_qstring(kErrorCaption), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace quorvex::ui
