// Where the main dialog's frame goes: the rule as a table (a 1280 x 800
// screen at a scale factor of 2 is 640 x 400), then the real dialog, run
// at a scale factor of 2 (ctest sets QT_SCALE_FACTOR=2), whose whole frame
// lies on the screen, at the template's position where it fits.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "dialog_driver.h"
#include "resources/dialogs.h"
#include "template_dialog.h"
#include "window_placement.h"

using namespace quorvex::ui;
using namespace quorvex::ui::testing;

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void position_within_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("fits where wanted") << QRect(0, 0, 1280, 800) << QSize(400, 350) << QPoint(117, 446) << QPoint(117, 446);
    QTest::newRow("above the top edge") << QRect(0, 0, 640, 400) << QSize(340, 420) << QPoint(117, -24) << QPoint(117, 0);
    QTest::newRow("below the bottom edge") << QRect(0, 0, 640, 400) << QSize(340, 300) << QPoint(117, 150) << QPoint(117, 100);
    QTest::newRow("past the right edge") << QRect(0, 0, 640, 400) << QSize(340, 300) << QPoint(500, 10) << QPoint(300, 10);
    QTest::newRow("left of a second screen") << QRect(1280, 24, 800, 576) << QSize(300, 300) << QPoint(1200, 30) << QPoint(1280, 30);
    QTest::newRow("wider and higher than the screen") << QRect(0, 30, 300, 200) << QSize(400, 350) << QPoint(50, 50) << QPoint(0, 30);
  }
  void position_within() {
    QFETCH(QRect, available);
    QFETCH(QSize, frame);
    QFETCH(QPoint, wanted);
    QTEST(quorvex::ui::position_within(available, frame, wanted), "expected");
  }

  void template_position() {
    // The frame's bottom-left corner 10, 4 pixels from the area's.
    QCOMPARE(quorvex::ui::template_position(QRect(0, 20, 640, 400), 10, 4, 300), QPoint(10, 20 + 400 - 4 - 300));
  }

  void dialog_frame_on_the_screen_data() {
    QTest::addColumn<int>("points");  // of the dialog's template font
    QTest::newRow("template font") << 0;
    QTest::newRow("application font 20 pt, larger than the screen") << 20;
  }
  void dialog_frame_on_the_screen() {
    QFETCH(int, points);
    QVERIFY(qFuzzyCompare(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0));
    std::unique_ptr<ApplicationPointSize> sized;
    if (points) sized = std::make_unique<ApplicationPointSize>(points);
    MainDialog dialog;
    if (points) {
      QFont large = dialog.font();
      large.setPointSize(3 * points);
      for (QWidget* child : dialog.findChildren<QWidget*>()) child->setFont(large);
      dialog.setFixedSize(dialog.width() * 3, dialog.height() * 3);  // beyond 300 logical pixels
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect available = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    QVERIFY2(frame.top() >= available.top(), qPrintable(QString::number(frame.top())));
    QVERIFY(frame.left() >= available.left());
    if (frame.height() <= available.height() && frame.width() <= available.width()) {
      QVERIFY(available.contains(frame));
      const DialogUnits units = dialog_units(dialog.field(quorvex::FieldId::Hex)->font());
      const QPoint wanted(available.left() + int(std::lround(kDialog100.x * units.horizontal)),
                          available.bottom() + 1 - int(std::lround(kDialog100.y * units.vertical)) - frame.height());
      QCOMPARE(frame.topLeft(), quorvex::ui::position_within(available, frame.size(), wanted));
    } else {
      QCOMPARE(frame.top(), available.top());  // the title bar stays reachable
    }
  }
};

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
