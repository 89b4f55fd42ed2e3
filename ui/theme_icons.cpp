// Build tool: writes icon 107 as the icons of the hicolor icon theme, each
// the black drawing of an XPM image on a light plate, so that it shows on a
// dark panel as on a light one (the dialog's own icon stays the bare drawing
// on a transparent background):
//
//   <folder>/32x32/apps/quorvex.png     the 32 x 32 image
//   <folder>/48x48/apps/quorvex.png     the 40 x 40 image, centred
//   <folder>/128x128/apps/quorvex.png   the 32 x 32 image, each pixel 4 x 4
//   <folder>/scalable/apps/quorvex.svg  the 32 x 32 image, a square per pixel
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

#include "resources/icon_107_32.xpm"
#include "resources/icon_107_40.xpm"

namespace {

// The plate: a light square over the whole canvas with corners rounded by
// 2 pixels of the drawing's grid, which leaves a light pixel around the
// 32 x 32 drawing even in its corners.
constexpr const char* kPlateColour = "#f4f4f4";
constexpr int kPlateRadius = 2;

// One icon: the drawing's pixels magnified `scale` times, centred on a
// canvas of `units` x `units` drawing pixels.
struct IconLayout {
  int scale;
  int units;
  int offset(const QImage& drawing) const { return (units - drawing.width()) / 2; }
};

QImage plated(const QImage& drawing, IconLayout layout) {
  const int size = layout.units * layout.scale;
  QImage canvas(size, size, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.scale(layout.scale, layout.scale);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kPlateColour));
  painter.drawRoundedRect(QRectF(0, 0, layout.units, layout.units), kPlateRadius, kPlateRadius);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // each pixel a sharp square
  painter.drawImage(layout.offset(drawing), layout.offset(drawing), drawing);
  painter.end();
  return canvas;
}

// The same icon as SVG: the plate, then one path of the drawing's pixels,
// each row's runs of opaque pixels as rectangles of height 1, in their colour.
QString svg(const QImage& drawing, IconLayout layout) {
  QString text;
  QTextStream out(&text);
  const int u = layout.units;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << u << "\" height=\"" << u
      << "\" viewBox=\"0 0 " << u << ' ' << u << "\">\n"
      << "  <rect width=\"" << u << "\" height=\"" << u << "\" rx=\"" << kPlateRadius << "\" fill=\""
      << kPlateColour << "\"/>\n";
  const QImage pixels = drawing.convertToFormat(QImage::Format_ARGB32);
  QMap<QRgb, QString> paths;  // by colour, in a fixed order
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width();) {
      const QRgb colour = pixels.pixel(x, y);
      int end = x + 1;
      while (end < pixels.width() && pixels.pixel(end, y) == colour) ++end;
      if (qAlpha(colour) == 255)
        paths[colour] += QStringLiteral("M%1 %2h%3v1h-%3z").arg(x + layout.offset(drawing)).arg(y + layout.offset(drawing)).arg(end - x);
      x = end;
    }
  }
  for (auto it = paths.cbegin(); it != paths.cend(); ++it)
    out << "  <path fill=\"" << QColor(it.key()).name() << "\" shape-rendering=\"crispEdges\" d=\"" << it.value()
        << "\"/>\n";
  out << "</svg>\n";
  return text;
}

bool make_folder(const QString& file) { return QDir().mkpath(QFileInfo(file).path()); }

bool write_png(const QString& file, const QImage& image) { return make_folder(file) && image.save(file, "PNG"); }

bool write_text(const QString& file, const QString& text) {
  QFile out(file);
  return make_folder(file) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         out.write(text.toUtf8()) == text.toUtf8().size() && out.flush();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <icon folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QImage drawing_32(icon_107_32_xpm);
  const QImage drawing_40(icon_107_40_xpm);
  const bool written =
      write_png(folder + QStringLiteral("/32x32/apps/quorvex.png"), plated(drawing_32, {1, 32})) &&
      write_png(folder + QStringLiteral("/48x48/apps/quorvex.png"), plated(drawing_40, {1, 48})) &&
      write_png(folder + QStringLiteral("/128x128/apps/quorvex.png"), plated(drawing_32, {4, 32})) &&
      write_text(folder + QStringLiteral("/scalable/apps/quorvex.svg"), svg(drawing_32, {1, 32}));
  if (!written) std::fprintf(stderr, "%s: cannot write the icons into %s\n", argv[0], argv[1]);
  return written ? 0 : 1;
}
