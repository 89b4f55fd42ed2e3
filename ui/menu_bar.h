// Menus and accelerator tables built from their templates.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "resource_types.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace quorvex::ui {

// A menu text with its "~" mnemonic marker in the toolkit's form ("&").
QString menu_text(std::string_view text);

// A menu bar built from a menu template, with its submenus and items by id.
// An item whose text names a key after a TAB ("~Bits\tF2") has that key
// as its shortcut, live while the window (or a tool window of it) is
// active.
// A checkable item shows a check mark when checked, in an exclusive action
// group too (where the toolkit would draw a radio mark), as menu items of
// the window system do.
class MenuBar {
 public:
  // Builds the bar of `items` in `window`.  A chosen command item calls
  // `command` with its id; a submenu about to open calls `init_menu` with
  // the submenu's id.
  MenuBar(std::span<const MenuItemTemplate> items, QWidget* window,
          const std::function<void(int)>& command, const std::function<void(int)>& init_menu);

  QMenuBar* widget() const { return bar_; }

  // The submenu, or the item (a command, or a submenu's entry in its
  // parent), with this id; nullptr if there is none.
  QMenu* submenu(int id) const;
  QAction* item(int id) const;

  // Adds a command item with this id and `text` as it is (no mnemonic) at
  // the end of submenu `parent`; chosen, it calls `command` as the
  // template's items do.
  QAction* add_command(int parent, int id, const QString& text);

 private:
  std::function<void(int)> command_;
  QWidget* window_;
  QMenuBar* bar_;
  std::map<int, QMenu*> submenus_;
  std::map<int, QAction*> items_;
};

// Makes every accelerator of `table` send its command while `window` is
// the active window.
void install_accelerators(std::span<const AcceleratorTemplate> table, QWidget* window,
                          const std::function<void(int)>& command);

}  // namespace quorvex::ui
