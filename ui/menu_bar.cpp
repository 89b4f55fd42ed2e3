#include "menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace quorvex::ui {

namespace {

// A submenu whose checkable items all show check marks.
class Submenu final : public QMenu {
  Q_OBJECT

 public:
  Submenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    // Actions in an exclusive group arrive here as Exclusive; uncheckable items keep their type
    // and get no mark.
    if (option->checkType == QStyleOptionMenuItem::Exclusive)
      option->checkType = QStyleOptionMenuItem::NonExclusive;
  }
};

template <typename T>
T* find_or_null(const std::map<int, T*>& by_id, int id) {
  const auto found = by_id.find(id);
  return found == by_id.end() ? nullptr : found->second;
}

}  // namespace

QString menu_text(std::string_view text) {
  QString result;
  // The size is passed because a string_view need not end in a null. "L~ong Double" becomes "L&ong
  // Double".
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

MenuBar::MenuBar(std::span<const MenuItemTemplate> items, QWidget* window,
                 const std::function<void(int)>& command, const std::function<void(int)>& init_menu)
    : command_(command), window_(window), bar_(new QMenuBar(window)) {
  for (const MenuItemTemplate& item : items) {
    QMenu* parent = item.parent == kMenuBar ? nullptr : submenus_.at(item.parent);
    const std::size_t tab = item.text.find('\t');
    const QString text = menu_text(item.text.substr(0, tab));
    if (item.kind == MenuItemKind::Separator) {
      if (parent) parent->addSeparator();
    } else if (item.kind == MenuItemKind::Submenu) {
      auto* menu = new Submenu(text, parent ? static_cast<QWidget*>(parent) : bar_);
      items_[item.id] = parent ? parent->addMenu(menu) : bar_->addMenu(menu);
      QObject::connect(menu, &QMenu::aboutToShow, window, [init_menu, id = item.id] { init_menu(id); });
      submenus_[item.id] = menu;
    } else {
      QAction* action = parent ? parent->addAction(text) : bar_->addAction(text);
      if (tab != std::string_view::npos) {
        const std::string_view key = item.text.substr(tab + 1);
        action->setShortcut(QKeySequence(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()))));
      }
      QObject::connect(action, &QAction::triggered, window, [command, id = item.id] { command(id); });
      items_[item.id] = action;
    }
  }
}

QAction* MenuBar::add_command(int parent, int id, const QString& text) {
  QAction* action = submenus_.at(parent)->addAction(text);
  QObject::connect(action, &QAction::triggered, window_, [command = command_, id] { command(id); });
  items_[id] = action;
  return action;
}

QMenu* MenuBar::submenu(int id) const { return find_or_null(submenus_, id); }

QAction* MenuBar::item(int id) const { return find_or_null(items_, id); }

void install_accelerators(std::span<const AcceleratorTemplate> table, QWidget* window,
                          const std::function<void(int)>& command) {
  for (const AcceleratorTemplate& accelerator : table) {
    const QKeySequence key(QString::fromLatin1(accelerator.key.data(),
                                               static_cast<qsizetype>(accelerator.key.size())));
    // The window owns the shortcut, so the pointer needs no keeping.
    auto* shortcut = new QShortcut(key, window);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [command, id = accelerator.command] { command(id); });
  }
}

}  // namespace quorvex::ui

#include "menu_bar.moc"
