// Build tool: writes icon 107 as the PNG files of the hicolor icon theme,
// <folder>/32x32/apps/quorvex.png and <folder>/48x48/apps/quorvex.png (the
// 40 x 40 image centred, since the theme has no 40 x 40 size).
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "resources/icon_107_32.xpm"
#include "resources/icon_107_40.xpm"

namespace {

bool write_png(const QImage& image, int size, const QString& folder) {
  QImage canvas(size, size, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.drawImage((size - image.width()) / 2, (size - image.height()) / 2, image);
  painter.end();
  const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
  return QDir().mkpath(dir) && canvas.save(dir + QStringLiteral("/quorvex.png"), "PNG");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <icon folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const bool written = write_png(QImage(icon_107_32_xpm), 32, folder) &&
                       write_png(QImage(icon_107_40_xpm), 48, folder);
  if (!written) std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], argv[1]);
  return written ? 0 : 1;
}
