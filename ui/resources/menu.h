// Menu 108, the main dialog's menu bar, and accelerator table 108.
#pragma once

#include <array>

#include "resource_types.h"

namespace quorvex::ui {

// Ids the main dialog's procedure acts on; the View items are the type
// modes' menu items.
inline constexpr int kFileExit = 110;
inline constexpr int kViewMenu = 112;
inline constexpr int kHelpAbout = 120;
inline constexpr int kHelpHelp = 121;

inline constexpr std::array<MenuItemTemplate, 11> kMenu108Items{{
    // id  text              kind                   parent
    {109, "~File",          MenuItemKind::Submenu, kMenuBar},
    {110, "~Exit F3",       MenuItemKind::Command, 109},  // a space, not a tab, before F3
    {112, "~View",          MenuItemKind::Submenu, kMenuBar},
    {113, "~Short",         MenuItemKind::Command, 112},
    {114, "~Long",          MenuItemKind::Command, 112},
    {115, "~Float",         MenuItemKind::Command, 112},
    {116, "~Double",        MenuItemKind::Command, 112},
    {118, "L~ong Double",   MenuItemKind::Command, 112},
    {119, "~Help",          MenuItemKind::Submenu, kMenuBar},
    {120, "~About...",      MenuItemKind::Command, 119},
    {121, "~Help...",       MenuItemKind::Command, 119},
}};

inline constexpr std::array<AcceleratorTemplate, 1> kAccelerator108{{
    {"F3", 110},
}};

}  // namespace quorvex::ui
