// The resources as built: dialog layouts follow their templates at any font
// size, in template order; menu 108; icon 107.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "dialog_driver.h"
#include "icon.h"
#include "main_dialog.h"
#include "menu_bar.h"
#include "resources/dialogs.h"

using namespace quorvex::ui;
using namespace quorvex::ui::testing;

namespace {

// A dialog of any template, with a procedure that does nothing.
class PlainDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  using TemplateDialog::TemplateDialog;
  void command(int) override {}
};

// The search goes by the id stored in each template. An id that none of the three carries gives
// null, and layout() dereferences the result at once, so its rows may name only these dialogs.
const DialogTemplate* template_of(int id) {
  for (const DialogTemplate* dialog : {&kDialog100, &kDialog200, &kDialog300})
    if (dialog->id == id) return dialog;
  return nullptr;
}

}  // namespace

// Qt Test runs a function once for each row of its _data companion, and a failed check leaves that
// function at once. The dialogs here are built but not shown, so the geometry, flags and menu
// state are those that construction alone leaves.
class DialogResourcesTest : public QObject {
  Q_OBJECT

 private slots:
  // Each control sits where its template puts it, in proportion to the
  // dialog; an entry field's margin lies evenly around its rectangle.
  // Every text fits its control.  Children are in template order, which is
  // also the tab order.
  void layout_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("font");  // replaces the template's font
    QTest::addColumn<int>("default_points");
    QTest::newRow("100, 10.Helv") << 100 << "10.Helv" << 9;
    QTest::newRow("100, 24.Helv") << 100 << "24.Helv" << 9;
    QTest::newRow("200, default 9 pt") << 200 << "" << 9;
    QTest::newRow("200, default 20 pt") << 200 << "" << 20;
    QTest::newRow("300, default 9 pt") << 300 << "" << 9;
    QTest::newRow("300, default 20 pt") << 300 << "" << 20;
  }
  void layout() {
    QFETCH(int, dialog);
    QFETCH(QString, font);
    QFETCH(int, default_points);
    // The size must be set before the dialog is built. As a local it is also put back when a check
    // below fails and returns early.
    const ApplicationPointSize sized(default_points);

    // A copy, so that the font set below does not reach the other tests through the shared
    // template.
    DialogTemplate tmpl = *template_of(dialog);
    const QByteArray font_name = font.toLatin1();
    // The view only points into font_name, which is therefore declared before the dialog and
    // outlives it.
    tmpl.font = std::string_view(font_name.constData(), static_cast<std::size_t>(font_name.size()));
    PlainDialog built(tmpl, nullptr);

    const QWidget* client = built.control(tmpl.controls[0].id)->parentWidget();
    // Pixels per template unit, taken from the widget that holds the controls, since their
    // geometry is relative to it.
    const double sx = double(client->width()) / tmpl.cx;
    const double sy = double(client->height()) / tmpl.cy;
    QMap<const QObject*, int> id_of;
    // A child widget missing from this map is later listed as -1, so a widget that the template
    // does not name breaks the order comparison.
    for (const ControlTemplate& control : tmpl.controls) id_of[built.control(control.id)] = control.id;
    QList<int> order;
    for (const QObject* child : client->children())
      if (child->isWidgetType()) order.append(id_of.value(child, -1));

    QList<int> expected_order, tab_stops;
    for (const ControlTemplate& control : tmpl.controls) {
      expected_order.append(control.id);
      if (control.style & WS_TABSTOP) tab_stops.append(control.id);
      const QWidget* widget = built.control(control.id);
      // Template y counts upwards from the bottom edge, widget y downwards from the top. In a
      // dialog 100 units high, a control with y 10 and height 12 has its top at 100 - 10 - 12 = 78
      // units.
      const QRectF expected(control.x * sx, (tmpl.cy - control.y - control.cy) * sy, control.cx * sx,
                            control.cy * sy);
      const QRect actual = widget->geometry();
      const QString where = QStringLiteral("control %1").arg(control.id);
      if (control.style & ES_MARGIN) {
        // The left side sets the margin and the other three must match it within 1.5 pixels. With
        // an expected left of 20.4 and an actual left of 17, the margin is 3.4, so the top may lie
        // 1.9 to 4.9 pixels above its expected place.
        const double margin = expected.left() - actual.left();
        QVERIFY2(margin >= 0, qPrintable(where));
        QVERIFY2(std::abs(expected.top() - actual.top() - margin) <= 1.5, qPrintable(where));
        // QRect::right() and bottom() name the last pixel inside, QRectF's the edge itself, hence
        // the + 1.
        QVERIFY2(std::abs(actual.right() + 1 - expected.right() - margin) <= 1.5, qPrintable(where));
        QVERIFY2(std::abs(actual.bottom() + 1 - expected.bottom() - margin) <= 1.5, qPrintable(where));
      } else {
        QVERIFY2(std::abs(actual.left() - expected.left()) <= 1, qPrintable(where));
        QVERIFY2(std::abs(actual.top() - expected.top()) <= 1, qPrintable(where));
        QVERIFY2(std::abs(actual.right() + 1 - expected.right()) <= 1, qPrintable(where));
        QVERIFY2(std::abs(actual.bottom() + 1 - expected.bottom()) <= 1, qPrintable(where));
      }
      const QString text = widget->property("text").toString();
      if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QPushButton*>(widget))
        QVERIFY2(widget->fontMetrics().horizontalAdvance(text) <= actual.width(),
                 qPrintable(where + QStringLiteral(": ") + text));
    }
    QCOMPARE(order, expected_order);

    QList<int> chain;
    QWidget* first = built.control(tab_stops.value(0));
    // The focus chain is a ring that also holds widgets Tab skips, so these are filtered out by
    // focus policy. The walk ends once enough stops are found, or after one full round if there
    // are too few, which the comparison then reports.
    for (QWidget* w = first; chain.size() < tab_stops.size(); w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus) chain.append(id_of.value(w, -1));
      if (w->nextInFocusChain() == first) break;
    }
    QCOMPARE(chain, tab_stops);
  }

  // The dialog units come from the font: twice the font, about twice the
  // dialog.
  void size_follows_font() {
    DialogTemplate large = kDialog100;
    large.font = "20.Helv";
    PlainDialog normal(kDialog100, nullptr), doubled(large, nullptr);
    const double wide = double(doubled.width()) / normal.width();
    const double high = double(doubled.height()) / normal.height();
    // Font metrics come in whole pixels, so the ratio is seldom exactly 2; a tenth either way is
    // allowed.
    QVERIFY2(wide > 1.8 && wide < 2.2, qPrintable(QString::number(wide)));
    QVERIFY2(high > 1.8 && high < 2.2, qPrintable(QString::number(high)));
  }

  void frames() {
    MainDialog main;
    QCOMPARE(main.windowTitle(), QStringLiteral("Quorvex"));
    QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    for (const DialogTemplate* tmpl : {&kDialog200, &kDialog300}) {
      // Destroyed at the end of each pass, before its parent, so the parent never deletes this
      // stack object.
      PlainDialog owned(*tmpl, &main);
      QCOMPARE(owned.windowTitle(), QString::fromUtf8(tmpl->title.data(), tmpl->title.size()));
      QVERIFY(!(owned.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
      QVERIFY(owned.windowFlags() & Qt::WindowCloseButtonHint);
      // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
      QCOMPARE(owned.minimumSize(), owned.maximumSize());
    }
  }

  // Menu 108 as the dialog shows it: texts with their mnemonics, each item
  // under its submenu, no check marks before the View menu first opens.
  void menu_108() {
    MainDialog main;
    const MenuBar& menu = main.menu();
    const QMenuBar* bar = menu.widget();
    const struct {
      int id;
      int parent;
      const char* text;
    } items[] = {{109, 0, "&File"},     {110, 109, "&Exit F3"},    {112, 0, "&View"},
                 {113, 112, "&Short"},  {114, 112, "&Long"},       {115, 112, "&Float"},
                 {116, 112, "&Double"}, {118, 112, "L&ong Double"}, {119, 0, "&Help"},
                 {120, 119, "&About..."}, {121, 119, "&Help..."}};
    QList<QAction*> top;
    for (const auto& item : items) {
      QAction* action = menu.item(item.id);
      QVERIFY2(action, qPrintable(QString::number(item.id)));
      QCOMPARE(action->text(), QString::fromLatin1(item.text));
      // The F3 in the Exit text is only part of the label, not a Qt shortcut.
      QVERIFY(action->shortcut().isEmpty());
      QVERIFY(!action->isChecked());
      if (item.parent == 0)
        top.append(action);
      else
        QVERIFY(menu.submenu(item.parent)->actions().contains(action));
    }
    // Whole-list equality also rules out extra titles and a different order.
    QCOMPARE(bar->actions(), top);

    // The View items are checkable and one exclusive group; no other item
    // is checkable.
    const QActionGroup* group = menu.item(113)->actionGroup();
    QVERIFY(group);
    QCOMPARE(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    QList<int> checkable;
    for (const auto& item : items)
      if (menu.item(item.id)->isCheckable()) checkable.append(item.id);
    QCOMPARE(checkable, (QList<int>{113, 114, 115, 116, 118}));
    for (const int id : checkable) QCOMPARE(menu.item(id)->actionGroup(), group);
    // Equal counts, after the loop above, leave no room in the group for other actions.
    QCOMPARE(group->actions().size(), checkable.size());
    // A tilde becomes Qt's mnemonic mark, while a literal ampersand is doubled so that Qt shows
    // it.
    QCOMPARE(menu_text("A & B ~C"), QStringLiteral("A && B &C"));
  }

  // Icon 107: a 32 x 32 and a 40 x 40 image, black drawing on a transparent
  // ground, on two lines.
  void icon_107_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("40") << 40;
  }
  void icon_107() {
    QFETCH(int, size);
    const QIcon icon = load_icon_107();
    // QIcon can scale a larger image down, so the exact size must be listed before the pixmap says
    // anything about it.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    int top = 0, bottom = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) == 0) continue;
        // Partly transparent pixels fail as well: a pixel is either fully clear or opaque black.
        QCOMPARE(pixel, qRgba(0, 0, 0, 255));
        // For size 32, rows 0 to 15 count as top and rows 16 to 31 as bottom.
        ++(y < size / 2 ? top : bottom);
      }
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // Each half needs more drawn pixels than the icon is wide, at least 33 or 41, so a few stray
    // dots do not pass for a line.
    QVERIFY(top > size && bottom > size);
  }
};

// Supplies main() with the QApplication that widgets and fonts need. The moc output is included
// below because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(DialogResourcesTest)
#include "dialog_resources_test.moc"
