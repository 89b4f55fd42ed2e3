// What assistive technology is told of the controls that Qt 6.4 exposes
// under a role that says too little: over AT-SPI it passes a button's or
// an action's checked state but not that it can be checked, so the roles
// must say so.
//
//   the Bits window         a window (not a filler), named by its title
//   a cell of the window    a check box: checkable, checked when the bit
//                           is 1, its description its field's value
//   a checkable menu item   a radio button, checkable, checked as the item
//   of an exclusive group   is (the View menu's type items)
#pragma once

namespace quorvex::ui {

// Installs the interfaces above for every such control from now on; once
// is enough, more calls do nothing.
void install_accessible_roles();

}  // namespace quorvex::ui
