// The dialog builder: a dialog built from a dialog template, with one
// procedure that receives every command id.  Its push buttons send their
// own ids, Escape and the window's close button send DID_CANCEL.  Nothing
// dismisses the dialog unless its procedure calls done().
//
// Static texts become labels, entry fields EntryField, push buttons push
// buttons.  A static text directly before an entry field is the field's
// label: its buddy, which gives the field its accessible name.
#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <map>

#include "resource_types.h"

class QMenuBar;

namespace quorvex::ui {

// Dialog units per average character width and per character height.
inline constexpr double kUnitsPerCharWidth = 4;
inline constexpr double kUnitsPerCharHeight = 8;

// Pixels per dialog unit for a font.
struct DialogUnits {
  double horizontal;  // a quarter of the average width of the letters
  double vertical;    // an eighth of the character height
};
DialogUnits dialog_units(const QFont& font);

// The pixel rectangle, y downwards from the top, of a template rectangle in
// a dialog `dialog_cy` units high.
QRect to_pixels(const DialogUnits& units, int dialog_cy, int x, int y, int cx, int cy);

// The font a template names ("10.Helv"); the default font when it names none.
QFont template_font(std::string_view font);

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // `owner` is the window the dialog stays over; nullptr for a top-level one.
  TemplateDialog(const DialogTemplate& dialog, QWidget* owner);

  // The control with this id, as built; nullptr if there is none.
  QWidget* control(int id) const;

  // The dialog procedure for commands.
  virtual void command(int id) = 0;

  // Escape and the window's close button send DID_CANCEL; an accept
  // request sends DID_OK, as the default button does.
  void accept() override;
  void reject() override;

 protected:
  // Puts a menu bar above the template's area and grows the window by its
  // height.
  void attach_menu_bar(QMenuBar* bar);

  // The template's area, `width` pixels wide (the menu bar and the window
  // with it); the controls keep their places.
  void set_client_width(int width);
  int template_width() const { return template_width_; }

 private:
  QWidget* client_;  // the template's area, which holds the controls
  QMenuBar* menu_bar_ = nullptr;
  int template_width_ = 0;
  std::map<int, QWidget*> controls_;
};

}  // namespace quorvex::ui
