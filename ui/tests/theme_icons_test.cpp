// The theme icons, as kept in ui/icons/ (and installed) and as the build
// renders them: each shows the drawing of its XPM image, pixel for pixel at
// its scale, on a light plate that fills the space around the drawing, so
// that the black drawing shows on a dark panel.  The SVG is rendered by
// Qt's SVG renderer at several sizes.  The kept icons are the rendered
// ones: the same pixels, the same SVG text.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <utility>

namespace {

QImage rendered(const QString& file, int size) {
  QSvgRenderer renderer(file);
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  if (!renderer.isValid()) return {};
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

bool opaque(const QImage& drawing, int x, int y) { return drawing.valid(x, y) && qAlpha(drawing.pixel(x, y)) == 255; }

// Where the plate must show around the drawing: every pixel of the drawing's
// bounding box, and every pixel next to one of the drawing's, diagonals too.
bool around_the_drawing(const QImage& drawing, const QRect& box, int x, int y) {
  if (box.contains(x, y)) return true;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (opaque(drawing, x + dx, y + dy)) return true;
  return false;
}

bool is_light(QRgb pixel) { return qAlpha(pixel) == 255 && qRed(pixel) >= 0xe0 && qGreen(pixel) >= 0xe0 && qBlue(pixel) >= 0xe0; }

}  // namespace

class ThemeIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void drawing_on_a_plate_data() {
    QTest::addColumn<QString>("file");  // an SVG is rendered
    QTest::addColumn<QString>("xpm");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("scale");  // icon pixels per drawing pixel
    for (const auto& [folder, name] : {std::pair{QUORVEX_ICON_DIR, "kept"}, std::pair{QUORVEX_RENDERED_ICON_DIR, "rendered"}}) {
      const QString at = QString::fromUtf8(folder) + QLatin1Char('/');
      const auto row = [name](const char* what) -> QTestData& { return QTest::addRow("%s %s", name, what); };
      row("32x32 PNG") << at + "32x32/apps/quorvex.png" << "icon_107_32.xpm" << 32 << 1;
      row("48x48 PNG") << at + "48x48/apps/quorvex.png" << "icon_107_40.xpm" << 48 << 1;
      row("128x128 PNG") << at + "128x128/apps/quorvex.png" << "icon_107_32.xpm" << 128 << 4;
      row("SVG at 32") << at + "scalable/apps/quorvex.svg" << "icon_107_32.xpm" << 32 << 1;
      row("SVG at 128") << at + "scalable/apps/quorvex.svg" << "icon_107_32.xpm" << 128 << 4;
      row("SVG at 256") << at + "scalable/apps/quorvex.svg" << "icon_107_32.xpm" << 256 << 8;
    }
  }
  void drawing_on_a_plate() {
    QFETCH(QString, file);
    QFETCH(QString, xpm);
    QFETCH(int, size);
    QFETCH(int, scale);
    const QImage image = (file.endsWith(QLatin1String(".svg")) ? rendered(file, size) : QImage(file))
                             .convertToFormat(QImage::Format_ARGB32);
    const QImage drawing = QImage(QStringLiteral(QUORVEX_XPM_DIR "/") + xpm).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!drawing.isNull(), qPrintable(xpm));
    QCOMPARE(image.size(), QSize(size, size));

    // The drawing sits in the middle of the icon's grid of drawing pixels,
    // with room for the plate around it.
    const int offset = (size / scale - drawing.width()) / 2;
    QRect box;
    for (int y = 0; y < drawing.height(); ++y)
      for (int x = 0; x < drawing.width(); ++x)
        if (opaque(drawing, x, y)) box |= QRect(x, y, 1, 1);
    QVERIFY(QRect(0, 0, size / scale, size / scale).contains(box.adjusted(-1, -1, 1, 1).translated(offset, offset)));
    for (int y = box.top() - 1; y <= box.bottom() + 1; ++y) {
      for (int x = box.left() - 1; x <= box.right() + 1; ++x) {
        if (!around_the_drawing(drawing, box, x, y)) continue;
        const QRgb want = drawing.valid(x, y) ? drawing.pixel(x, y) : 0;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) {
            const QRgb got = image.pixel((x + offset) * scale + dx, (y + offset) * scale + dy);
            const QByteArray where = QStringLiteral("drawing pixel (%1, %2), icon pixel (%3, %4): %5")
                                         .arg(x).arg(y).arg((x + offset) * scale + dx).arg((y + offset) * scale + dy)
                                         .arg(got, 8, 16, QLatin1Char('0')).toLatin1();
            if (qAlpha(want) == 255)
              QVERIFY2(got == want, where.constData());
            else
              QVERIFY2(is_light(got), where.constData());
          }
        }
      }
    }
  }

  // The kept icons are the rendered ones: a changed drawing or renderer
  // asks for cmake --build build --target update_theme_icons.
  void kept_icons_are_the_rendered_ones_data() {
    QTest::addColumn<QString>("icon");
    for (const char* icon : {"32x32/apps/quorvex.png", "48x48/apps/quorvex.png", "128x128/apps/quorvex.png",
                             "scalable/apps/quorvex.svg"})
      QTest::newRow(icon) << QString::fromLatin1(icon);
  }
  void kept_icons_are_the_rendered_ones() {
    QFETCH(QString, icon);
    const QString kept = QStringLiteral(QUORVEX_ICON_DIR "/") + icon;
    const QString rendered = QStringLiteral(QUORVEX_RENDERED_ICON_DIR "/") + icon;
    if (icon.endsWith(QLatin1String(".svg"))) {
      QFile a(kept), b(rendered);
      QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
      QCOMPARE(a.readAll(), b.readAll());
    } else {
      const QImage a = QImage(kept).convertToFormat(QImage::Format_ARGB32);
      const QImage b = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
      QVERIFY(!a.isNull() && !b.isNull());
      QVERIFY2(a == b, qPrintable(kept + QStringLiteral(" differs from ") + rendered));
    }
  }
};

QTEST_GUILESS_MAIN(ThemeIconsTest)
#include "theme_icons_test.moc"
