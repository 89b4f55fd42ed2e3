// Dialog templates 100 (main), 200 (About) and 300 (Help), in dialog units
// with the origin at the bottom left and y growing upwards.  Children are in
// template order, which is also the tab and z order.
#pragma once

#include <array>

#include "resource_types.h"

namespace quorvex::ui {

// The main dialog's push buttons.  The dialog manager sends the OK id for
// Enter and the Quit id for Escape and the window's close request.
inline constexpr int kMainOk = DID_OK;
inline constexpr int kMainQuit = DID_CANCEL;
// The result the main dialog is dismissed with when the user quits.
inline constexpr int kQuitResult = 1;

// The buttons that close the About and Help dialogs, and the result both
// close with.
inline constexpr int kAboutOk = 204;
inline constexpr int kHelpDone = 301;
inline constexpr int kAboutHelpResult = 204;

inline constexpr Rgb kTypeLabelForeground{190, 80, 100};
inline constexpr Rgb kTypeLabelBackground{24, 198, 75};

inline constexpr std::array<ControlTemplate, 9> kDialog100Controls{{
    // id   class                      text                  x    y   cx   cy  style
    {104, ControlClass::Static,     "Hex",                13, 110,  16,  8, WS_GROUP},
    {101, ControlClass::EntryField, "",                   15,  96, 136,  8, ES_MARGIN | WS_TABSTOP},
    {105, ControlClass::Static,     "Hex - byteswapped",  13,  82,  82,  8, WS_GROUP},
    {102, ControlClass::EntryField, "",                   15,  68, 136,  8, ES_MARGIN | WS_TABSTOP},
    {106, ControlClass::Static,     "Value",              13,  54,  25,  8, WS_GROUP},
    {103, ControlClass::EntryField, "",                   15,  40, 136,  8, ES_MARGIN | WS_TABSTOP},
    {1,   ControlClass::PushButton, "OK",                 36,  17,  40, 14, BS_DEFAULT | WS_GROUP},
    {2,   ControlClass::PushButton, "Quit",               82,  17,  40, 14, WS_GROUP},
    {117, ControlClass::Static,     "Double",              0,   0, 164,  8, DT_CENTER | WS_GROUP,
     kTypeLabelForeground, kTypeLabelBackground},
}};

inline constexpr DialogTemplate kDialog100{
    100, "Quorvex", 73, 2, 164, 135, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, "10.Helv",
    kDialog100Controls};

inline constexpr std::array<ControlTemplate, 4> kDialog200Controls{{
    {202, ControlClass::Static,     "QUORVEX",                        57, 52,  40,  8, WS_GROUP},
    {201, ControlClass::Static,     "© 2026 the Quorvex developers",  23, 39, 108,  9, WS_GROUP},
    {203, ControlClass::Static,     "Builtin C-type viewer",          33, 27,  89,  8, WS_GROUP},
    {204, ControlClass::PushButton, "OK",                             57,  9,  40, 14, BS_DEFAULT | WS_TABSTOP | WS_GROUP},
}};

inline constexpr DialogTemplate kDialog200{
    200, "About", 67, 36, 148, 70, FCF_TITLEBAR | FCF_SYSMENU, "", kDialog200Controls};

inline constexpr std::array<ControlTemplate, 5> kDialog300Controls{{
    {302, ControlClass::Static,     "Press Enter or click OK to refresh",   5, 57, 139,  8, 0},
    {303, ControlClass::Static,     "HEX characters must be in \"bytes\"",  5, 45, 142,  8, WS_GROUP},
    {304, ControlClass::Static,     "(1 or 2 hex digits) separated by ",    5, 33, 135,  8, WS_GROUP},
    {305, ControlClass::Static,     "1 or more spaces",                     5, 21,  71,  8, WS_GROUP},
    {301, ControlClass::PushButton, "Done",                                55,  3,  40, 14, BS_DEFAULT | WS_TABSTOP | WS_GROUP},
}};

inline constexpr DialogTemplate kDialog300{
    300, "Help", 12, 6, 160, 77, FCF_TITLEBAR | FCF_SYSMENU, "", kDialog300Controls};

// The About and Help dialogs as the main dialog runs them.
inline constexpr AboutHelpTemplate kAbout{kDialog200, kAboutOk};
inline constexpr AboutHelpTemplate kHelp{kDialog300, kHelpDone};

}  // namespace quorvex::ui
