// The Bits window never lies over the dialog, and both stay on the screen:
// the rule as a table, then the real windows with the dialog at each edge
// and corner of the screen and after View changes that widen and narrow
// the window.  ctest runs it on 1024 x 768 and 1440 x 900 screens, at
// scale factors 1 and 2 (QT_SCALE_FACTOR), where the logical screen is
// 512 x 384 and 720 x 450.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "bits_window.h"
#include "dialog_driver.h"
#include "resources/menu.h"
#include "type_mode.h"
#include "window_placement.h"

using namespace quorvex;
using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

QString text_of(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The View item of a type of the table.
int view_item(const TypeMode& mode) {
  for (std::size_t i = 0; i < kAllTypeModes.size(); ++i)
    if (kAllTypeModes[i] == mode)
      return kAllTypeModes[i].menu_item != 0 ? kAllTypeModes[i].menu_item : kMoreTypesFirstItem + static_cast<int>(i);
  return 0;
}

enum Where { kLeft, kRight, kTop, kBottom, kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCentre };

// The top-left corner that puts a frame of `size` at `where` on `area`.
QPoint corner_at(Where where, const QRect& area, QSize size) {
  const int left = area.left(), right = area.right() + 1 - size.width();
  const int top = area.top(), bottom = area.bottom() + 1 - size.height();
  const int mid_x = (left + right) / 2, mid_y = (top + bottom) / 2;
  switch (where) {
    case kLeft: return {left, mid_y};
    case kRight: return {right, mid_y};
    case kTop: return {mid_x, top};
    case kBottom: return {mid_x, bottom};
    case kTopLeft: return {left, top};
    case kTopRight: return {right, top};
    case kBottomLeft: return {left, bottom};
    case kBottomRight: return {right, bottom};
    case kCentre: break;
  }
  return {mid_x, mid_y};
}

}  // namespace

class BitsPlacementTest : public QObject {
  Q_OBJECT

 private:
  // Both frames on the screen and apart; every cell within reach, in
  // view or by scrolling, and no scroll bar where the whole fits.
  static void verify_apart(const MainDialog& dialog, const BitsWindow& bits, const QString& step) {
    const QRect available = dialog.screen()->availableGeometry();
    const QRect d = dialog.frameGeometry(), b = bits.frameGeometry();
    const QString where = step + QStringLiteral(": screen %1, dialog %2, bits %3")
                                     .arg(text_of(available), text_of(d), text_of(b));
    QVERIFY2(bits.isVisible(), qPrintable(where));
    QVERIFY2(available.contains(d), qPrintable(where));
    QVERIFY2(available.contains(b), qPrintable(where));
    QVERIFY2(!b.intersects(d), qPrintable(where));
    const QScrollArea* scroll = bits.scroll_area();
    const QSize content = bits.content_size();
    const QSize view = scroll->viewport()->size();
    QVERIFY2(scroll->horizontalScrollBar()->maximum() >= content.width() - view.width(), qPrintable(where));
    QVERIFY2(scroll->verticalScrollBar()->maximum() >= content.height() - view.height(), qPrintable(where));
    if (content.width() <= bits.width() && content.height() <= bits.height())
      QVERIFY2(!scroll->horizontalScrollBar()->isVisible() && !scroll->verticalScrollBar()->isVisible(),
               qPrintable(where));
    QCOMPARE(bits.cells().size(), 8 * dialog.type_mode().bytes);
  }

 private slots:
  // The rule alone: a window never over the dialog, on the area, in the
  // first place and size where it fits whole, else cut to the most room.
  void place_beside_rule_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("dialog");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<int>("index");  // of the size taken
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QPoint>("at");  // the frame's top-left corner; (-1, -1): anywhere allowed
    const QList<QSize> bits{{1040, 300}, {840, 380}, {640, 460}, {440, 700}};
    QTest::newRow("right of the dialog") << QRect(0, 0, 1920, 1080) << QRect(100, 600, 340, 330) << bits << 0 << false
                                         << QPoint(448, 600);
    QTest::newRow("left of it at the right edge")
        << QRect(0, 0, 1920, 1080) << QRect(1580, 600, 340, 330) << bits << 0 << false << QPoint(1580 - 8 - 1040, 600);
    QTest::newRow("slid up onto the screen") << QRect(0, 0, 1920, 1080) << QRect(0, 900, 340, 180) << bits << 0 << false
                                             << QPoint(348, 1080 - 300);
    QTest::newRow("below, rows of fewer cells") << QRect(0, 0, 1024, 768) << QRect(0, 0, 340, 330) << bits << 1
                                                << false << QPoint(0, 338);
    QTest::newRow("above, on a 1440 x 900 screen")
        << QRect(0, 0, 1440, 900) << QRect(133, 520, 420, 340) << bits << 0 << false << QPoint(133, 520 - 8 - 300);
    QTest::newRow("the narrowest rows beside it, slid up")
        << QRect(0, 0, 1024, 768) << QRect(100, 200, 340, 330) << bits << 3 << false << QPoint(448, 68);
    // 376 x 715 of 440 x 700 and a scroll bar's 15: more than any size shows below.
    QTest::newRow("no room whole: cut, where it shows the most")
        << QRect(0, 0, 1024, 768) << QRect(300, 200, 340, 330) << bits << 3 << true << QPoint(648, 768 - 715);
    // 112 x 384 of each size but the widest: the one most of which is shown.
    QTest::newRow("no room whole on 512 x 384: cut, the most of itself shown")
        << QRect(0, 0, 512, 384) << QRect(120, 30, 290, 320) << bits << 2 << true << QPoint(0, 0);
  }
  void place_beside_rule() {
    QFETCH(QRect, available);
    QFETCH(QRect, dialog);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QPoint, at);
    const int scroll_bar = 15;
    const BesidePlace place = place_beside(available, dialog, sizes, 8, scroll_bar);
    QVERIFY2(available.contains(place.frame), qPrintable(text_of(place.frame)));
    QVERIFY2(!place.frame.intersects(dialog), qPrintable(text_of(place.frame)));
    QTEST(static_cast<int>(place.size_index), "index");
    QTEST(place.cut, "cut");
    if (at != QPoint(-1, -1)) QCOMPARE(place.frame.topLeft(), at);
    const QSize size = sizes[static_cast<qsizetype>(place.size_index)];
    if (!place.cut) QCOMPARE(place.frame.size(), size);
    else QVERIFY(place.frame.width() <= size.width() + scroll_bar && place.frame.height() <= size.height() + scroll_bar);
  }

  // The real windows.
  void beside_the_dialog_data() {
    QTest::addColumn<int>("where");
    QTest::newRow("left edge") << int{kLeft};
    QTest::newRow("right edge") << int{kRight};
    QTest::newRow("top edge") << int{kTop};
    QTest::newRow("bottom edge") << int{kBottom};
    QTest::newRow("top left") << int{kTopLeft};
    QTest::newRow("top right") << int{kTopRight};
    QTest::newRow("bottom left") << int{kBottomLeft};
    QTest::newRow("bottom right") << int{kBottomRight};
    QTest::newRow("centre") << int{kCentre};
  }
  void beside_the_dialog() {
    QFETCH(int, where);
    OpenMainDialog open;
    MainDialog& dialog = open.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    const auto put = [&](Where at) {
      // The first moves after the dialog shows check its place on the
      // screen again: move until the dialog stays where it is put.
      const QPoint corner = corner_at(at, available, dialog.frameGeometry().size());
      for (int i = 0; i < 5 && dialog.frameGeometry().topLeft() != corner; ++i) dialog.move(corner);
      QCOMPARE(dialog.frameGeometry().topLeft(), corner);
    };
    put(static_cast<Where>(where));

    dialog.command(kViewBits);
    BitsWindow* bits = dialog.bits_window();
    QVERIFY(bits);
    QVERIFY(QTest::qWaitForWindowExposed(bits));
    verify_apart(dialog, *bits, QStringLiteral("Double"));
    if (QTest::currentTestFailed()) return;
    // Wider: 80 and 128 bits (binary128 widens the dialog too), then back
    // to 16.
    for (const TypeMode& mode : {TypeMode::LongDouble, TypeMode::Binary128, TypeMode::Short, TypeMode::Double}) {
      dialog.command(view_item(mode));
      const std::string_view label = mode.label;
      verify_apart(dialog, *bits, QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size())));
      if (QTest::currentTestFailed()) return;
    }
    // The dialog moved to another edge while the window is open: it follows.
    dialog.command(view_item(TypeMode::LongDouble));
    put(static_cast<Where>((where + 1) % (kCentre + 1)));
    verify_apart(dialog, *bits, QStringLiteral("moved"));
  }
};

QTEST_MAIN(BitsPlacementTest)
#include "bits_placement_test.moc"
