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
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "about_help_dialog.h"
#include "accessible_roles.h"
#include "actions.h"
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

// The submenus of the bar, and View's own.
constexpr int kSubmenus[] = {109, kViewMenu, kMoreTypesMenu, 119};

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

// The type of a View item: one of the five, or of More Types.
const TypeMode* type_of_view_item(int id) {
  if (const TypeMode* five = type_mode_for_menu_item(id)) return five;
  const int index = id - kMoreTypesFirstItem;
  if (index < static_cast<int>(kTypeModes.size()) || index >= static_cast<int>(kAllTypeModes.size())) return nullptr;
  return &kAllTypeModes[static_cast<std::size_t>(index)];
}

// The widest Swapped text of `bytes` bytes: each byte two of the widest
// hex digit and a space.
int hex_text_width(const QFontMetrics& metrics, int bytes) {
  int digit = 0;
  for (const char c : std::string_view("0123456789abcdef"))
    digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
  return bytes * (2 * digit + metrics.horizontalAdvance(QLatin1Char(' ')));
}

// The template's fields hold the texts of the five types of the View menu;
// a type of more bytes needs this much more width.
int extra_width(const QFontMetrics& metrics, const TypeMode& mode) {
  int five = 0;
  for (const TypeMode& info : kTypeModes) five = std::max(five, info.bytes);
  return std::max(0, hex_text_width(metrics, mode.bytes) - hex_text_width(metrics, five));
}

// A text as a menu item shows it, without a mnemonic.
QString literal_menu_text(std::string_view text) { return to_qstring(text).replace(u'&', QStringLiteral("&&")); }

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
  install_accessible_roles();  // before any item is asked for its interface
  cli_program_ = cli_program();
  own_program_ = own_program();
  for (std::size_t i = 0; i < std::size(kEntryFields); ++i) {
    const FieldId id = kEntryFields[i];
    EntryField* edit = field(id);
    filters_[i] = new KeystrokeFilter(id, edit);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, id] { field_notification(id); });
    connect(edit, &EntryField::context_menu_built, this, &MainDialog::add_copy_items);
  }
  setWindowIcon(load_icon_107());

  for (const int id : {int(FieldId::Hex), int(FieldId::Swapped), int(FieldId::Value), int(FieldId::TypeLabel)})
    template_places_.append({control(id), control(id)->geometry(), true});
  for (const int id : {kMainOk, kMainQuit}) template_places_.append({control(id), control(id)->geometry(), false});

  const TypeMode& initial = kInitialTypeMode;
  set_text_limits({initial.hex_limit, initial.hex_limit, initial.value_limit});
  carry_out(initial_refresh(store_), QString());

  // The View items: checkable, one checked at a time.
  auto* view_items = new QActionGroup(this);
  for (const TypeMode& info : kTypeModes) {
    QAction* item = menu_.item(info.menu_item);
    item->setCheckable(true);
    view_items->addAction(item);
  }
  add_more_types();
  menu_.item(kViewBits)->setCheckable(true);
  attach_menu_bar(menu_.widget());
  install_accelerators(kAccelerator108, this, [this](int id) { command(id); });
  for (const int id : kSubmenus) {
    connect(menu_.submenu(id), &QMenu::aboutToShow, this, &MainDialog::menu_shown);
    connect(menu_.submenu(id), &QMenu::aboutToHide, this, &MainDialog::menu_hidden);
  }
  // The Bits item's key, F2, is a window shortcut of the dialog, live in
  // its tool windows too: the one key opens the Bits window and closes it
  // from either window.
}

void MainDialog::add_more_types() {
  auto* more_items = new QActionGroup(this);
  for (std::size_t i = kTypeModes.size(); i < kAllTypeModes.size(); ++i) {
    QAction* item =
        menu_.add_command(kMoreTypesMenu, kMoreTypesFirstItem + static_cast<int>(i), literal_menu_text(kAllTypeModes[i].label));
    item->setCheckable(true);
    more_items->addAction(item);
  }
}

void MainDialog::open_with(const ActionState& state) {
  store_ = state.store;
  mode_ = state.mode;
  set_text_limits({mode_.hex_limit, mode_.hex_limit, mode_.value_limit});
  hex_->write_text(QString::fromStdString(state.fields.hex));
  swapped_->write_text(QString::fromStdString(state.fields.swapped));
  value_->write_text(QString::fromStdString(state.fields.value));
  type_label_->setText(QString::fromStdString(state.fields.label));
  fit_to_type_mode();
  write_tooltips();
  active_ = FieldId::Hex;
  hex_->setFocus(Qt::OtherFocusReason);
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
    case kViewBits:
      toggle_bits_window();
      break;
    case kViewNextUp:
      step(StepDirection::Up);
      break;
    case kViewNextDown:
      step(StepDirection::Down);
      break;
    default:
      if (const TypeMode* selected = type_of_view_item(id))
        carry_out(select_type_mode(store_, mode_, *selected), QString());
      break;
  }
}

void MainDialog::init_menu(int menu_id) {
  if (menu_id != kViewMenu && menu_id != kMoreTypesMenu) return;
  for (const TypeMode& info : kTypeModes)
    menu_.item(info.menu_item)->setChecked((mode_.flag & info.flag) != 0);
  for (std::size_t i = kTypeModes.size(); i < kAllTypeModes.size(); ++i)
    menu_.item(kMoreTypesFirstItem + static_cast<int>(i))->setChecked(kAllTypeModes[i] == mode_);
  menu_.item(kViewBits)->setChecked(bits_ && bits_->isVisible());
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
  const QString text = edit->read_text(field_text_limit(mode_));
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
  if (outcome.limits) set_text_limits(*outcome.limits);
  for (const FieldUpdate& update : outcome.updates)
    if (EntryField* edit = field(update.field)) edit->write_text(to_qstring(update.text));
  if (outcome.limits) fit_to_type_mode();  // a selection: the type's width
  write_tooltips();
  if (outcome.label) type_label_->setText(to_qstring(*outcome.label));
  if (outcome.error) show_error_report(read_text);
  if (outcome.focus) field(*outcome.focus)->setFocus(Qt::OtherFocusReason);
}

void MainDialog::set_text_limits(const TextLimits& limits) {
  hex_->set_text_limit(limits.hex);
  swapped_->set_text_limit(limits.swapped);
  value_->set_text_limit(limits.value);
}

void MainDialog::fit_to_type_mode() {
  for (KeystrokeFilter* filter : filters_) filter->set_rules(mode_.rules);
  const int extra = extra_width(hex_->fontMetrics(), mode_);
  for (const TemplatePlace& place : template_places_) {
    if (place.widens)
      place.control->setGeometry(place.geometry.adjusted(0, 0, extra, 0));
    else
      place.control->setGeometry(place.geometry.translated(extra / 2, 0));
  }
  const int width = template_width() + extra;
  if (width == this->width()) return;
  set_client_width(width);
  if (isVisible()) place_on_screen(true);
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
    connect(bits_, &BitsWindow::visibility_changed, menu_.item(kViewBits), &QAction::setChecked);
  }
  bits_->show_store(store_, mode_);
  bits_->place();
  bits_->show();
  bits_->raise();
  bits_->activateWindow();
}

void MainDialog::flip_bit(int bit) {
  if (bit < 0 || bit >= 8 * mode_.bytes) return;
  // The flipped bytes' Hex text, in the Hex field and committed from there.
  const FieldText hex = format_reversed(with_bit_flipped(encoding_image(store_, mode_), bit), mode_.bytes);
  hex_->write_text(to_qstring(hex.view()));
  Outcome outcome = commit(store_, mode_, FieldId::Hex, hex.view());
  outcome.focus.reset();  // the focus stays in the Bits window
  carry_out(outcome, to_qstring(hex.view()));
}

std::optional<QString> MainDialog::copy_text(CopyKind kind) const {
  const auto literal = [this](const std::optional<FieldText>& text) -> std::optional<QString> {
    if (!text) return std::nullopt;
    return to_qstring(text->view()) + to_qstring(mode_.format ? c_literal_suffix(*mode_.format) : "");
  };
  switch (kind) {
    case CopyKind::Hex:
      return hex_->text();
    case CopyKind::Swapped: {
      QString text = swapped_->text();
      while (text.endsWith(u' ')) text.chop(1);
      return text;
    }
    case CopyKind::Value:
      return value_->text();
    case CopyKind::CInitializer:
      return QString::fromStdString(c_initializer(store_, mode_.bytes));
    case CopyKind::HexFloat:
      return literal(hex_float_text(store_, mode_));
    case CopyKind::Shortest:
      return literal(shortest_text(store_, mode_));
    case CopyKind::ExactValue: {
      auto buffer = std::make_unique<ExactDecimalBuffer>();
      const std::optional<std::string_view> exact = exact_decimal(store_, mode_, *buffer);
      if (!exact) return std::nullopt;
      return to_qstring(*exact);
    }
    case CopyKind::ExplainCommand:
      return explain_command(store_, mode_, cli_program_);
    case CopyKind::Command:
      return reopen_command(store_, mode_, own_program_);
  }
  return std::nullopt;
}

void MainDialog::add_copy_items(QMenu* menu) {
  menu->addSeparator();
  for (const CopyItem& item : kCopyItems) {
    QAction* action = menu->addAction(QString::fromLatin1(item.text));
    action->setEnabled(copy_text(item.kind).has_value());
    // The text as it is when the item is chosen.
    connect(action, &QAction::triggered, this, [this, kind = item.kind] {
      if (const std::optional<QString> text = copy_text(kind)) QGuiApplication::clipboard()->setText(*text);
    });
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

void MainDialog::place_on_screen(bool keep_position) {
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
      keep_position ? frameGeometry().topLeft()
                    : template_position(available, static_cast<int>(std::lround(kDialog100.x * units.horizontal)),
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
