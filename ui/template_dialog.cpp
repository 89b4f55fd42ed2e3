#include "template_dialog.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "entry_field.h"

namespace quorvex::ui {

namespace {

// Face names of templates and the families that stand in for them.
struct FaceSubstitute {
  std::string_view face;
  const char* family;
};
constexpr std::array<FaceSubstitute, 1> kFaceSubstitutes{{
    {"Helv", "Helvetica"},
}};

QString to_qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor to_qcolor(const Rgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

// The parent owns the new widget. The null return is reached only for a kind outside the
// enumerators.
QWidget* make_control(const ControlTemplate& control, QWidget* parent) {
  switch (control.kind) {
    case ControlClass::Static: {
      auto* label = new QLabel(to_qstring(control.text), parent);
      // Without this QLabel would guess the format and could render text that looks like markup as
      // rich text.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(((control.style & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignVCenter);
      if (control.foreground || control.background) {
        QPalette palette = label->palette();
        if (control.foreground) palette.setColor(QPalette::WindowText, to_qcolor(*control.foreground));
        if (control.background) palette.setColor(QPalette::Window, to_qcolor(*control.background));
        label->setPalette(palette);
        // A label does not paint its palette's Window colour by itself, so a background needs the
        // fill switched on.
        label->setAutoFillBackground(control.background.has_value());
      }
      return label;
    }
    case ControlClass::EntryField: {
      auto* field = new EntryField(to_qstring(control.text), parent);
      field->setAlignment(Qt::AlignLeft);
      return field;
    }
    case ControlClass::PushButton: {
      auto* button = new QPushButton(to_qstring(control.text), parent);
      // Push buttons in a QDialog are auto-default, which would let a focused button take Enter
      // away from the BS_DEFAULT one.
      button->setAutoDefault(false);
      button->setDefault((control.style & BS_DEFAULT) != 0);
      return button;
    }
  }
  return nullptr;
}

Qt::WindowFlags window_flags(unsigned frame, bool owned) {
  // CustomizeWindowHint drops the default decorations, so the title, menu and buttons follow from
  // the frame bits below.
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if (frame & FCF_TITLEBAR) flags |= Qt::WindowTitleHint;
  if (frame & FCF_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (frame & FCF_MINBUTTON) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

DialogUnits dialog_units(const QFont& font) {
  // The average character width is the mean advance of the letters; the
  // font's own figure (QFontMetrics::averageCharWidth) runs narrow for many
  // outline fonts, and texts would not fit their controls.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetricsF metrics(font);
  const double average = metrics.horizontalAdvance(letters) / static_cast<double>(letters.size());
  return {average / kUnitsPerCharWidth, metrics.height() / kUnitsPerCharHeight};
}

QRect to_pixels(const DialogUnits& units, int dialog_cy, int x, int y, int cx, int cy) {
  // Round the edges, not the sizes, so that touching rectangles still touch.
  const auto px = [](double units_, double per_unit) {
    return static_cast<int>(std::lround(units_ * per_unit));
  };
  // Template y grows upwards, so the upper edge is y + cy, measured down from dialog_cy. With 2
  // pixels per vertical unit and a height of 135, y = 110 and cy = 8 give top (135 - 118) * 2 = 34
  // and bottom (135 - 110) * 2 = 50.
  const int left = px(x, units.horizontal);
  const int right = px(x + cx, units.horizontal);
  const int top = px(dialog_cy - (y + cy), units.vertical);
  const int bottom = px(dialog_cy - y, units.vertical);
  return QRect(left, top, right - left, bottom - top);
}

// Splits at the first dot: "10.Helv" gives 10 points and the face "Helv", which the table maps to
// "Helvetica". A face not in the table is used as it stands.
QFont template_font(std::string_view font) {
  const std::size_t dot = font.find('.');
  if (dot == std::string_view::npos) return QFont();
  int points = 0;
  // If no number can be read, points stays 0 and the font below gets -1, Qt's default size.
  std::from_chars(font.data(), font.data() + dot, points);
  const std::string_view face = font.substr(dot + 1);
  QString family = to_qstring(face);
  for (const FaceSubstitute& substitute : kFaceSubstitutes)
    if (substitute.face == face) family = QString::fromLatin1(substitute.family);
  QFont result(family, points > 0 ? points : -1);
  result.setStyleHint(QFont::SansSerif);
  return result;
}

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, QWidget* owner)
    : QDialog(owner), client_(new QWidget(this)) {
  setWindowFlags(window_flags(dialog.frame, owner != nullptr));
  setWindowTitle(to_qstring(dialog.title));
  if (!dialog.font.empty()) client_->setFont(template_font(dialog.font));

  const DialogUnits units = dialog_units(client_->font());
  const QRect area = to_pixels(units, dialog.cy, 0, 0, dialog.cx, dialog.cy);
  client_->setGeometry(area);
  template_width_ = area.width();

  // Children in template order: creation order is Qt's tab and stacking order.
  QLabel* label = nullptr;  // the static text just built, if it was one
  for (const ControlTemplate& control : dialog.controls) {
    QWidget* widget = make_control(control, client_);
    controls_[control.id] = widget;
    if (label && control.kind == ControlClass::EntryField) label->setBuddy(widget);
    label = control.kind == ControlClass::Static ? qobject_cast<QLabel*>(widget) : nullptr;
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    QRect rect = to_pixels(units, dialog.cy, control.x, control.y, control.cx, control.cy);
    if (control.style & ES_MARGIN) {
      // The margin is drawn around the template's rectangle, which is the
      // text area: grow it until the field's frame fits around one line.
      const int margin = std::max(0, (widget->sizeHint().height() - rect.height() + 1) / 2);
      rect.adjust(-margin, -margin, margin, margin);
    }
    widget->setGeometry(rect);
    if (auto* button = qobject_cast<QPushButton*>(widget))
      connect(button, &QPushButton::clicked, this, [this, id = control.id] { command(id); });
  }
  setFixedSize(area.size());
}

QWidget* TemplateDialog::control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void TemplateDialog::attach_menu_bar(QMenuBar* bar) {
  menu_bar_ = bar;
  const int height = bar->sizeHint().height();
  bar->setGeometry(0, 0, client_->width(), height);
  client_->move(0, height);
  setFixedSize(client_->width(), client_->height() + height);
}

void TemplateDialog::set_client_width(int width) {
  if (width == client_->width()) return;
  client_->resize(width, client_->height());
  if (menu_bar_) menu_bar_->resize(width, menu_bar_->height());
  setFixedSize(width, height());
}

// QDialog::accept() is deliberately not called, as it would close the dialog before command()
// could decide.
void TemplateDialog::accept() { command(DID_OK); }

// QDialog routes Escape and close requests here. The base version is not called, so the dialog
// stays open unless command() ends it.
void TemplateDialog::reject() { command(DID_CANCEL); }

}  // namespace quorvex::ui
