// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/access/MenuAccessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace keyvora {

namespace {

// Gives menus and their items accessible interfaces whose tree follows what is on show.
// menuAccessible picks the class: a QMenu becomes a MenuAccessible, an action standing in a menu
// or menu bar a MenuItemAccessible. The two reach each other through
// QAccessible::queryAccessibleInterface: a menu hands out its listed actions, an item with a
// submenu hands out that menu, and the submenu's parent leads back through its menuAction. Nothing
// is cached here, so each call reads the actions as they are at that moment.
bool isMenuWidget(QObject* object) {
    return qobject_cast<QMenu*>(object) != nullptr || qobject_cast<QMenuBar*>(object) != nullptr;
}

/// The menu or menu bar an item stands in.
QWidget* ownerOf(const QAction* action) {
    // An action can be associated with several objects; the first menu or menu bar among them
    // wins. The static_cast holds because both kinds are widgets.
    for (QObject* object : action->associatedObjects()) {
        if (isMenuWidget(object)) return static_cast<QWidget*>(object);
    }
    return nullptr;
}

QString plainCaption(QString caption) {
    // "&&" is a shown "&"; a single "&" marks the access key.
    caption.replace("&&", QChar(0x1));
    // The order matters: pairs are parked as a control character before single marks go, or a
    // shown "&" would be lost too. "Save && E&xit" becomes "Save & Exit".
    caption.remove('&');
    caption.replace(QChar(0x1), '&');
    return caption;
}

/// An item of a menu or of the menu bar; a menu's title item holds that menu as its one child.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuItemAccessible(QAction* action, QWidget* owner) : action_(action), owner_(owner) {}

    // Both pointers are QPointers, which turn null when the action or its owner is destroyed, so
    // an interface that outlives either one reports itself invalid.
    bool isValid() const override { return !action_.isNull() && !owner_.isNull(); }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The result is a void pointer, so the cast to the action base must come first: with two
        // base classes that part lies at another address than the object's start.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && action_->menu() != nullptr
                   ? QAccessible::queryAccessibleInterface(action_->menu())
                   : nullptr;
    }
    int childCount() const override { return action_->menu() != nullptr ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Compared by the object behind the interface, not by the interface's own address.
        return child != nullptr && action_->menu() != nullptr && child->object() == action_->menu() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return plainCaption(action_->text());
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect local;
        // The owner is a menu or a menu bar, so one of the two casts succeeds. actionGeometry
        // answers in the owner's coordinates, while assistive technology expects screen ones: an
        // item at (4, 30) in a menu whose corner is at (100, 200) is reported at (104, 230).
        if (auto* menu = qobject_cast<QMenu*>(owner_)) local = menu->actionGeometry(action_);
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) local = bar->actionGeometry(action_);
        return local.isValid() ? QRect(owner_->mapToGlobal(local.topLeft()), local.size()) : QRect();
    }
    QAccessible::Role role() const override {
        return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        // An item of a closed menu is invisible even when its action is visible, because the menu
        // itself is hidden.
        s.invisible = !action_->isVisible() || !owner_->isVisible();
        s.disabled = !action_->isEnabled();
        s.focusable = !action_->isSeparator();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        QAction* active = nullptr;
        if (auto* menu = qobject_cast<QMenu*>(owner_)) active = menu->activeAction();
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) active = bar->activeAction();
        // An action cannot hold widget focus, so the owner's active item counts as the focused
        // one.
        s.focused = active == action_;
        s.hotTracked = active == action_;
        return s;
    }

    QStringList actionNames() const override {
        // Separators and disabled items offer no action. A title item offers to show its menu, any
        // other item to be pressed.
        if (action_->isSeparator() || !action_->isEnabled()) return {};
        return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        // Checked again here, since the item may have been disabled after its action names were
        // read.
        if (!action_->isEnabled()) return;
        if (name == pressAction()) action_->trigger();
        if (name == showMenuAction()) {
            if (auto* bar = qobject_cast<QMenuBar*>(owner_)) bar->setActiveAction(action_);
            if (auto* menu = qobject_cast<QMenu*>(owner_)) menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

/// A menu that lists only the items shown with a caption, and separators.
class MenuAccessible : public QAccessibleWidget {
  public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }

    int childCount() const override { return static_cast<int>(items().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> shown = items();
        // The list is filtered afresh, so an index taken from an earlier childCount may now be
        // past the end; that yields null.
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index))
                                                  : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        // Positions count listed items only: with Open, a hidden Save, a separator and Quit, Quit
        // is 2. An object that is no action, or an unlisted one, gives -1.
        return static_cast<int>(items().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // The menu may find an item that the list leaves out; the check keeps this answer in step
        // with child().
        return action != nullptr && items().contains(action) ? QAccessible::queryAccessibleInterface(action)
                                                             : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QAction* title = menu()->menuAction();
        // The counterpart of MenuItemAccessible::child: a submenu's parent is its title item, not
        // the widget that owns it. A menu whose title stands in no menu or menu bar, such as a
        // context menu, keeps the widget's parent.
        if (title != nullptr && ownerOf(title) != nullptr)
            return QAccessible::queryAccessibleInterface(title);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return plainCaption(menu()->title());
        return QAccessibleWidget::text(t);
    }

  private:
    QList<QAction*> items() const {
        QList<QAction*> shown;
        for (QAction* action : menu()->actions()) {
            // A separator needs no text to be listed, but a hidden one is dropped like any hidden
            // item.
            if (action->isVisible() && (action->isSeparator() || !action->text().isEmpty()))
                shown.append(action);
        }
        return shown;
    }
};

}  // namespace

QAccessibleInterface* menuAccessible(QObject* object) {
    if (auto* menu = qobject_cast<QMenu*>(object)) return new MenuAccessible(menu);
    if (auto* action = qobject_cast<QAction*>(object)) {
        // An action that stands in no menu or menu bar falls through to null.
        if (QWidget* owner = ownerOf(action)) return new MenuItemAccessible(action, owner);
    }
    return nullptr;
}

}  // namespace keyvora
