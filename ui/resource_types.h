// The shapes of the program's resources: dialog templates in dialog units,
// the menu and the accelerator table.  The resources themselves are data in
// resources/; template_dialog.h and menu_bar.h turn them into widgets.  The
// window system's names (DID_*, WS_*, FCF_*, ...) belong to these shapes and
// to the two builders; the rest of the program names ids after what they do.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvex::ui {

// Command ids the dialog manager sends on its own.
inline constexpr int DID_OK = 1;      // the default push button, also Enter
inline constexpr int DID_CANCEL = 2;  // Escape and the window's close button

enum class ControlClass { Static, EntryField, PushButton };

// Control style bits, named after the window styles they stand for.
enum ControlStyle : unsigned {
  WS_TABSTOP = 1u << 0,  // reachable with Tab
  WS_GROUP = 1u << 1,
  BS_DEFAULT = 1u << 2,  // the default push button: Enter clicks it
  DT_CENTER = 1u << 3,   // static text centred horizontally
  ES_MARGIN = 1u << 4,   // entry field drawn with a margin around its rectangle
};

struct Rgb {
  std::uint8_t red, green, blue;
};

// One child window.  Position and size are dialog units: x grows to the
// right, y upwards from the dialog's bottom edge; one horizontal unit is a
// quarter of the dialog font's average character width, one vertical unit
// an eighth of its height.
struct ControlTemplate {
  int id;
  ControlClass kind;
  std::string_view text;
  int x, y, cx, cy;
  unsigned style;
  std::optional<Rgb> foreground{};
  std::optional<Rgb> background{};
};

// Frame control bits.
enum FrameControl : unsigned {
  FCF_TITLEBAR = 1u << 0,
  FCF_SYSMENU = 1u << 1,  // the window menu and the close button
  FCF_MINBUTTON = 1u << 2,
};

// A dialog template.  The children are listed in template order, which is
// also their tab and z order; a static text directly before an entry field
// is the field's label.  `font` is "points.face", empty for the default
// dialog font.
struct DialogTemplate {
  int id;
  std::string_view title;
  int x, y, cx, cy;
  unsigned frame;
  std::string_view font;
  std::span<const ControlTemplate> controls;
};

// The About and Help dialogs: a template and the push button that closes
// it.  Nothing else closes them, Escape and the window's close request
// included.
struct AboutHelpTemplate {
  const DialogTemplate& dialog;
  int closing_button;
};

// A menu item.  "~" marks the next letter as the mnemonic, and a TAB
// starts the key the item names (shown in the menu's key column).
// `parent` is the id of the submenu the item belongs to, kMenuBar for the
// bar itself.  A separator has id 0 and no text.
inline constexpr int kMenuBar = 0;
enum class MenuItemKind { Submenu, Command, Separator };
struct MenuItemTemplate {
  int id;
  std::string_view text;
  MenuItemKind kind;
  int parent;
};

// An accelerator: a key in the toolkit's portable key-sequence notation and
// the command id it sends.
struct AcceleratorTemplate {
  std::string_view key;
  int command;
};

}  // namespace quorvex::ui
