// Menus and accelerator tables built from their templates.
#pragma once

#include <QString>
#include <functional>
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

// Builds the menu bar of `items` in `window`.  A chosen command item calls
// `command` with its id; a submenu about to open calls `init_menu` with the
// submenu's id.
QMenuBar* build_menu_bar(std::span<const MenuItemTemplate> items, QWidget* window,
                         const std::function<void(int)>& command,
                         const std::function<void(int)>& init_menu);

// The submenu or the command item with this id in `bar`; nullptr if none.
QMenu* find_submenu(const QMenuBar* bar, int id);
QAction* find_menu_item(const QMenuBar* bar, int id);

// Sets or clears the check mark of item `id` in `menu`.
void set_menu_item_checked(QMenu* menu, int id, bool checked);

// Makes every accelerator of `table` send its command while `window` is
// the active window.
void install_accelerators(std::span<const AcceleratorTemplate> table, QWidget* window,
                          const std::function<void(int)>& command);

}  // namespace quorvex::ui
