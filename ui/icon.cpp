/*
 * Packs two compiled-in XPM images into one QIcon; QPixmap needs the application object first.
 */
#include "icon.h"

#include <QPixmap>

#include "resources/icon_107_32.xpm"
#include "resources/icon_107_40.xpm"

namespace quorvex::ui {

QIcon load_icon_107() {
  QIcon icon;
  icon.addPixmap(QPixmap(icon_107_32_xpm));
  icon.addPixmap(QPixmap(icon_107_40_xpm));
  return icon;
}

}  // namespace quorvex::ui
