#include "main_dialog.h"

#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <memory>
#include <optional>

#include "about_help_dialog.h"
#include "anatomy_tooltip.h"
#include "bit_layout.h"
#include "bits_window.h"
#include "caption_width.h"
#include "entry_field.h"
#include "hex_text.h"
#include "icon.h"
#include "keystroke_filter.h"
#include "lossless_texts.h"
#include "window_placement.h"
#include "resources/dialogs.h"
#include "resources/menu.h"
#include "type_mode.h"
#include "value_step.h"
#include "warning_alarm.h"

namespace quorvex::ui {

namespace {

constexpr FieldId kEntryFields[] = {FieldId::Hex, FieldId::Swapped, FieldId::Value};

// The key of the Bits window, in the dialog and in the window itself; not
// an accelerator of the resource table.
constexpr QKeyCombination kBitsWindowKey(Qt::Key_F2);

// The submenus of the bar.
constexpr int kSubmenus[] = {109, kViewMenu, 119};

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
  cli_program_ = cli_program();
  for (const FieldId id : kEntryFields) {
    EntryField* edit = field(id);
    new KeystrokeFilter(id, edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, id] { field_notification(id); });
    connect(edit, &EntryField::context_menu_built, this, &MainDialog::add_copy_items);
  }
  setWindowIcon(load_icon_107());

  const TypeMode& initial = kInitialTypeMode;
  hex_->set_text_limit(initial.hex_limit);
  swapped_->set_text_limit(initial.hex_limit);
  value_->set_text_limit(initial.value_limit);
  carry_out(initial_refresh(store_), QString());

  // The View items: checkable, one checked at a time.
  auto* view_items = new QActionGroup(this);
  for (const TypeMode& info : kTypeModes) {
    QAction* item = menu_.item(info.menu_item);
    item->setCheckable(true);
    view_items->addAction(item);
  }
  attach_menu_bar(menu_.widget());
  install_accelerators(kAccelerator108, this, [this](int id) { command(id); });
  for (const int id : kSubmenus) {
    connect(menu_.submenu(id), &QMenu::aboutToShow, this, &MainDialog::menu_shown);
    connect(menu_.submenu(id), &QMenu::aboutToHide, this, &MainDialog::menu_hidden);
  }
  // A window shortcut of the dialog is live in its tool windows too, so
  // this one key opens the Bits window and closes it from either window
  // (a second F2 shortcut there would make the key ambiguous).
  auto* bits_key = new QShortcut(QKeySequence(kBitsWindowKey), this);
  connect(bits_key, &QShortcut::activated, this, &MainDialog::toggle_bits_window);
}

void MainDialog::command(int id) {
  menu_chose_ = true;  // a menu that closes for this command gave it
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
      if (const TypeMode* selected = type_mode_for_menu_item(id))
        carry_out(select_type_mode(store_, mode_, *selected), QString());
      break;
  }
}

void MainDialog::init_menu(int menu_id) {
  if (menu_id != kViewMenu) return;
  for (const TypeMode& info : kTypeModes)
    menu_.item(info.menu_item)->setChecked((mode_.flag & info.flag) != 0);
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
    case QEvent::ToolTip:
      // Shown by the field; remembered, so that a change rewrites it in place.
      tooltip_field_ = id;
      tooltip_position_ = static_cast<QHelpEvent*>(event)->globalPos();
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
  const QString tooltip = anatomy_tooltip(store_, mode_, cli_program_);
  for (const FieldId id : kEntryFields) {
    EntryField* edit = field(id);
    if (edit->toolTip() == tooltip) continue;
    edit->setToolTip(tooltip);
    QAccessibleEvent changed(edit, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
  }
  if (tooltip_field_ && QToolTip::isVisible()) {
    EntryField* shown = field(*tooltip_field_);
    if (QToolTip::text() != tooltip) QToolTip::showText(tooltip_position_, tooltip, shown);
  }
  if (bits_) bits_->show_store(store_, mode_);
  // The View items carry their check marks from the first show on, so
  // that assistive technology reads them before the menu opens.
  if (shown_) init_menu(kViewMenu);
}

void MainDialog::toggle_bits_window() {
  if (bits_ && bits_->isVisible()) {
    bits_->hide();
    return;
  }
  if (!bits_) {
    bits_ = new BitsWindow(this);
    connect(bits_, &BitsWindow::bit_flip_requested, this, &MainDialog::flip_bit);
  }
  bits_->show_store(store_, mode_);
  bits_->place_beside(*this);
  bits_->show();
  bits_->raise();
  bits_->activateWindow();
}

void MainDialog::flip_bit(int bit) {
  if (bit < 0 || bit >= 8 * mode_.bytes) return;
  // The flipped bytes' Hex text, in the Hex field and committed from there.
  const FieldText hex = format_reversed(with_bit_flipped(store_, bit), mode_.bytes);
  hex_->write_text(to_qstring(hex.view()));
  Outcome outcome = commit(store_, mode_, FieldId::Hex, hex.view());
  outcome.focus.reset();  // the focus stays in the Bits window
  carry_out(outcome, to_qstring(hex.view()));
}

std::optional<QString> MainDialog::copy_text(CopyKind kind) const {
  const auto from = [](const std::optional<FieldText>& text) -> std::optional<QString> {
    if (!text) return std::nullopt;
    return to_qstring(text->view());
  };
  switch (kind) {
    case CopyKind::Hex:
      return hex_->program_text();
    case CopyKind::Swapped:
      return swapped_->program_text();
    case CopyKind::Value:
      return value_->program_text();
    case CopyKind::CInitializer:
      return QString::fromStdString(c_initializer(store_, mode_.bytes));
    case CopyKind::HexFloat:
      return from(hex_float_text(store_, mode_));
    case CopyKind::Shortest:
      return from(shortest_text(store_, mode_));
    case CopyKind::ExactValue: {
      auto buffer = std::make_unique<ExactDecimalBuffer>();
      const std::optional<std::string_view> exact = exact_decimal(store_, mode_, *buffer);
      if (!exact) return std::nullopt;
      return to_qstring(*exact);
    }
    case CopyKind::ExplainCommand:
      return explain_command(store_, mode_, cli_program_);
  }
  return std::nullopt;
}

void MainDialog::add_copy_items(QMenu* menu) {
  menu->addSeparator();
  for (const CopyItem& item : kCopyItems) {
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    const std::optional<QString> text = copy_text(item.kind);
    action->setEnabled(text.has_value());
    if (text)
      connect(action, &QAction::triggered, this, [text = *text] { QGuiApplication::clipboard()->setText(text); });
  }
}

void MainDialog::done(int result) {
  if (bits_) bits_->hide();
  TemplateDialog::done(result);
}

void MainDialog::showEvent(QShowEvent* event) {
  TemplateDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    init_menu(kViewMenu);
  }
  placement_checks_ = 3;
  place_on_screen();
}

void MainDialog::moveEvent(QMoveEvent* event) {
  TemplateDialog::moveEvent(event);
  // The window manager's frame becomes known after the window is shown:
  // the first moves after it check the placement again.
  if (placement_checks_ > 0 && isVisible()) {
    --placement_checks_;
    place_on_screen();
  }
}

void MainDialog::place_on_screen() {
  QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!on) return;
  const QRect available = on->availableGeometry();
  QMargins frame(0, 0, 0, 0);
  if (const QWindow* window = windowHandle()) frame = window->frameMargins();
  if (frame.isNull() && !testAttribute(Qt::WA_DontShowOnScreen) && QGuiApplication::platformName() == QLatin1String("xcb")) {
    // Before the window manager framed the window: a title bar and thin borders.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int border = 4;
    frame = QMargins(border, title + border, border, border);
  }
  const QSize outer = size().grownBy(frame);
  const DialogUnits units = dialog_units(hex_->font());
  const QPoint wanted =
      template_position(available, static_cast<int>(std::lround(kDialog100.x * units.horizontal)),
                        static_cast<int>(std::lround(kDialog100.y * units.vertical)), outer.height());
  const QPoint at = position_within(available, outer, wanted);
  if (frameGeometry().topLeft() != at) move(at);
}

void MainDialog::menu_shown() {
  menu_chose_ = false;
  QWidget* focused = focusWidget();
  if (qobject_cast<EntryField*>(focused)) focus_before_menu_ = focused;
  else if (!focus_before_menu_) focus_before_menu_ = field(active_);
}

void MainDialog::menu_hidden() {
  // After the menu's own handling of the key or click that closed it (an
  // Escape hands the keyboard to the menu bar): unless an item was chosen
  // or another menu of the bar opened, the field gets the keys again.
  QTimer::singleShot(0, this, [this] {
    if (menu_chose_ || QApplication::activePopupWidget() || !focus_before_menu_) return;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) return;
    focus_before_menu_->setFocus(Qt::PopupFocusReason);
  });
}

void MainDialog::show_error_report(const QString& text) {
  // The text is the user's: shown as it is, never as markup.
  QMessageBox box(QMessageBox::Information, to_qstring(kErrorCaption), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  widen_for_caption(box);
  box.exec();
}

}  // namespace quorvex::ui
