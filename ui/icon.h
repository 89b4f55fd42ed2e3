// Icon 107, the program's icon: the dialog's window icon and its icon in
// the desktop's task list.
#pragma once

#include <QIcon>

namespace quorvex::ui {

// The 32 x 32 and the 40 x 40 image.
QIcon load_icon_107();

}  // namespace quorvex::ui
