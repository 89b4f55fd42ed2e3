#include "accessible_roles.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

#include "bits_window.h"

namespace quorvex::ui {

namespace {

// A bit cell: a check box that toggles.
class BitCellInterface final : public QAccessibleWidget {
 public:
  explicit BitCellInterface(BitCell* cell) : QAccessibleWidget(cell, QAccessible::CheckBox) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = static_cast<const BitCell*>(widget())->isChecked();
    return state;
  }
  QStringList actionNames() const override { return QStringList{toggleAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& name) override {
    if (name == toggleAction() || name == pressAction())
      static_cast<BitCell*>(widget())->click();
    else
      QAccessibleWidget::doAction(name);
  }
};

// The text of a menu item without its mnemonic marks: "L&ong Double" is
// "Long Double", "&&" one "&".
QString without_mnemonic(const QString& text) {
  QString plain;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

// A checkable item of an exclusive group in a menu: a radio button.
class RadioItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit RadioItemInterface(QAction* action) : action_(action) {}

  bool isValid() const override { return action_ && menu(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu() ? menu()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override {
    return {};
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (!action_) return {};
    switch (kind) {
      case QAccessible::Name:
        return without_mnemonic(action_->text());
      case QAccessible::Accelerator:
        return action_->shortcut().toString(QKeySequence::NativeText);
      case QAccessible::Description:
        return action_->statusTip();
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const QMenu* shown = menu();
    if (!shown || !shown->isVisible()) return {};
    const QRect item = shown->actionGeometry(action_);
    return QRect(shown->mapToGlobal(item.topLeft()), item.size());
  }
  QAccessible::Role role() const override { return QAccessible::RadioButton; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!action_) return state;
    state.checkable = true;
    state.checked = action_->isChecked();
    state.disabled = !action_->isEnabled();
    state.focusable = true;
    const QMenu* shown = menu();
    state.invisible = !action_->isVisible() || !shown || !shown->isVisible();
    state.focused = shown && shown->activeAction() == action_;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
  void doAction(const QString& name) override {
    if (action_ && action_->isEnabled() && (name == pressAction() || name == toggleAction())) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QMenu* menu() const {
    if (!action_) return nullptr;
    for (QObject* object : action_->associatedObjects())
      if (auto* owner = qobject_cast<QMenu*>(object)) return owner;
    return nullptr;
  }

  QPointer<QAction> action_;
};

QAccessibleInterface* role_factory(const QString& class_name, QObject* object) {
  if (auto* cell = qobject_cast<BitCell*>(object); cell && class_name == QLatin1String(cell->metaObject()->className()))
    return new BitCellInterface(cell);
  if (auto* window = qobject_cast<BitsWindow*>(object);
      window && class_name == QLatin1String(window->metaObject()->className()))
    return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* action = qobject_cast<QAction*>(object); action && class_name == QLatin1String("QAction") &&
                                                     action->isCheckable() && action->actionGroup() &&
                                                     action->actionGroup()->isExclusive())
    return new RadioItemInterface(action);
  return nullptr;
}

}  // namespace

void install_accessible_roles() {
  static const bool installed = [] {
    QAccessible::installFactory(role_factory);
    return true;
  }();
  (void)installed;
}

}  // namespace quorvex::ui
