#include "menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <map>

namespace quorvex::ui {

namespace {

QAction* item_in(const QList<QAction*>& actions, int id) {
  for (QAction* action : actions)
    if (action->data().toInt() == id) return action;
  return nullptr;
}

}  // namespace

QString menu_text(std::string_view text) {
  QString result;
  for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
    if (c == u'~')
      result += u'&';
    else if (c == u'&')
      result += QStringLiteral("&&");  // a literal ampersand
    else
      result += c;
  }
  return result;
}

QMenuBar* build_menu_bar(std::span<const MenuItemTemplate> items, QWidget* window,
                         const std::function<void(int)>& command,
                         const std::function<void(int)>& init_menu) {
  auto* bar = new QMenuBar(window);
  std::map<int, QMenu*> submenus;
  for (const MenuItemTemplate& item : items) {
    QMenu* parent = item.parent == kMenuBar ? nullptr : submenus.at(item.parent);
    const QString text = menu_text(item.text);
    if (item.kind == MenuItemKind::Submenu) {
      QMenu* menu = parent ? parent->addMenu(text) : bar->addMenu(text);
      menu->menuAction()->setData(item.id);
      QObject::connect(menu, &QMenu::aboutToShow, window, [init_menu, id = item.id] { init_menu(id); });
      submenus[item.id] = menu;
    } else {
      QAction* action = parent ? parent->addAction(text) : bar->addAction(text);
      action->setData(item.id);
      QObject::connect(action, &QAction::triggered, window, [command, id = item.id] { command(id); });
    }
  }
  return bar;
}

QMenu* find_submenu(const QMenuBar* bar, int id) {
  for (QMenu* menu : bar->findChildren<QMenu*>())
    if (menu->menuAction()->data().toInt() == id) return menu;
  return nullptr;
}

QAction* find_menu_item(const QMenuBar* bar, int id) {
  if (QAction* action = item_in(bar->actions(), id)) return action;
  for (QMenu* menu : bar->findChildren<QMenu*>())
    if (QAction* action = item_in(menu->actions(), id)) return action;
  return nullptr;
}

void set_menu_item_checked(QMenu* menu, int id, bool checked) {
  QAction* action = item_in(menu->actions(), id);
  if (!action) return;
  action->setCheckable(true);
  action->setChecked(checked);
}

void install_accelerators(std::span<const AcceleratorTemplate> table, QWidget* window,
                          const std::function<void(int)>& command) {
  for (const AcceleratorTemplate& accelerator : table) {
    const QKeySequence key(QString::fromLatin1(accelerator.key.data(),
                                               static_cast<qsizetype>(accelerator.key.size())));
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [command, id = accelerator.command] { command(id); });
  }
}

}  // namespace quorvex::ui
