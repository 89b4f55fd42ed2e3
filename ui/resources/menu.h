// Menu 108, the main dialog's menu bar, and accelerator table 108.
#pragma once

#include <array>

#include "resource_types.h"

namespace quorvex::ui {

// Ids the main dialog's procedure acts on; the five View items are the
// type modes' menu items.
inline constexpr int kFileExit = 110;
inline constexpr int kViewMenu = 112;
inline constexpr int kHelpAbout = 120;
inline constexpr int kHelpHelp = 121;
inline constexpr int kMoreTypesMenu = 123;
inline constexpr int kViewBits = 124;
inline constexpr int kViewNextUp = 125;
inline constexpr int kViewNextDown = 126;

// The More Types submenu holds one item for each type of kAllTypeModes
// after the five, in table order, with its label as text: the type at
// index i of the table has the id kMoreTypesFirstItem + i.
inline constexpr int kMoreTypesFirstItem = 1000;

inline constexpr std::array<MenuItemTemplate, 17> kMenu108Items{{
    // id  text                          kind                     parent
    {109, "~File",                      MenuItemKind::Submenu,   kMenuBar},
    {110, "~Exit F3",                   MenuItemKind::Command,   109},  // a space, not a tab, before F3
    {112, "~View",                      MenuItemKind::Submenu,   kMenuBar},
    {113, "~Short",                     MenuItemKind::Command,   112},
    {114, "~Long",                      MenuItemKind::Command,   112},
    {115, "~Float",                     MenuItemKind::Command,   112},
    {116, "~Double",                    MenuItemKind::Command,   112},
    {118, "L~ong Double",               MenuItemKind::Command,   112},
    {0,   "",                           MenuItemKind::Separator, 112},
    {123, "~More Types",                MenuItemKind::Submenu,   112},
    {0,   "",                           MenuItemKind::Separator, 112},
    {124, "~Bits\tF2",                  MenuItemKind::Command,   112},
    {125, "Next Value ~Up\tCtrl+Up",    MenuItemKind::Command,   112},
    {126, "~Next Value Down\tCtrl+Down", MenuItemKind::Command,   112},
    {119, "~Help",                      MenuItemKind::Submenu,   kMenuBar},
    {120, "~About...",                  MenuItemKind::Command,   119},
    {121, "~Help...",                   MenuItemKind::Command,   119},
}};

inline constexpr std::array<AcceleratorTemplate, 1> kAccelerator108{{
    {"F3", 110},
}};

}  // namespace quorvex::ui
