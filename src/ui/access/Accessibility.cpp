// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/access/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <algorithm>

#include "ui/access/MenuAccessible.h"
#include "ui/performance/KeyboardGroup.h"
#include "ui/performance/OnScreenKeyboard.h"

namespace keyvora {

namespace {

// Dynamic properties that tell the factory which of our interfaces a widget gets.
constexpr const char* kSliderProperty = "keyvoraAccessSlider";
constexpr const char* kDecorativeProperty = "keyvoraDecorative";
constexpr const char* kNeverSeenProperty = "keyvoraNeverSeen";
constexpr const char* kSurfaceProperty = "keyvoraSurface";

// A property never set reads as an invalid QVariant, which converts to false, so a widget without
// the mark counts as unmarked.
bool isTrue(const QObject* object, const char* property) { return object->property(property).toBool(); }

// Looks among the labels that share the slider's direct parent for the one whose buddy is the
// slider; nameSlider makes that link. Gives nullptr when the slider has no parent or no such
// label, so callers need a fallback.
QLabel* captionOf(const QWidget* slider) {
    const QWidget* parent = slider->parentWidget();
    if (parent == nullptr) return nullptr;
    for (QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == slider) return label;
    }
    return nullptr;
}

/// A sound slider: a slider (not a scroll bar) whose value text is its caption label's shown caption.
class SoundSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit SoundSliderAccessible(QScrollBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {
        addControllingSignal("valueChanged(int)");
    }
    // The cast relies on the constructor, which takes nothing but a QScrollBar.
    QScrollBar* bar() const { return static_cast<QScrollBar*>(widget()); }

    // The base class does not know about the value interface added here, so without this branch a
    // client would find no value to read or set. The static_cast matters because the result is a
    // void pointer: the value interface is a second base, at its own address within the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const QLabel* caption = captionOf(bar());
            // The caption carries the value as the user sees it; the bare number stands in when no
            // label is linked.
            return caption != nullptr ? caption->text() : QString::number(bar()->value());
        }
        return QAccessibleWidget::text(t);
    }

    // Setting the value commits it, as an arrow click does: the change is sent once.
    QVariant currentValue() const override { return bar()->value(); }
    // The bar bounds the number to its range: with a range of 0 to 127, a request for 200 ends at
    // 127. A variant that does not convert to a number counts as 0.
    void setCurrentValue(const QVariant& value) override { bar()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return bar()->minimum(); }
    QVariant minimumStepSize() const override { return bar()->singleStep(); }

    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }
    void doAction(const QString& name) override {
        if (name == increaseAction()) {
            bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (name == decreaseAction()) {
            bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

struct SliderKey {
    int key;
    QAbstractSlider::SliderAction action;
};
// Searched by key code alone; a key missing here stays with the scroll bar. The single and page
// steps take their size from the bar, so with a single step of 1 the Up key moves 50 to 51.
constexpr SliderKey kSliderKeys[] = {
    {Qt::Key_Right, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Up, QAbstractSlider::SliderSingleStepAdd},
    {Qt::Key_Left, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_Down, QAbstractSlider::SliderSingleStepSub},
    {Qt::Key_PageUp, QAbstractSlider::SliderPageStepAdd},
    {Qt::Key_PageDown, QAbstractSlider::SliderPageStepSub},
    {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
    {Qt::Key_End, QAbstractSlider::SliderToMaximum},
};

/// The keys of a slider, read the way a slider is read: Right, Up and Page Up go up, Left, Down and Page
/// Down go down (a scroll bar's own keys go the other way), Home and End go to the ends. Each key commits
/// one change, as an arrow click does.
class SliderKeys : public QObject {
  public:
    // The bar is the parent and so owns this filter, which is why nameSlider keeps no pointer to
    // it.
    explicit SliderKeys(QScrollBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl, Alt or Meta pass through untouched. Shift and the keypad flag
        // are not tested, so the keypad's arrows work too.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const auto* found = std::find_if(std::begin(kSliderKeys), std::end(kSliderKeys),
                                         [key](const SliderKey& k) { return k.key == key->key(); });
        if (found == std::end(kSliderKeys)) return false;
        const QAbstractSlider::SliderAction action = found->action;
        bar_->triggerAction(action);
        // Returning true ends the event here; otherwise the scroll bar would handle the same key
        // as well and move a second time, for some keys the other way.
        return true;
    }

  private:
    QScrollBar* bar_;
};

/// A drop-down list to choose from: named by its accessible name where it has one, else by its shown
/// entry as Qt names it; the shown entry is its value, the drop-down list its child.
class ListChoiceAccessible : public QAccessibleWidget {
  public:
    explicit ListChoiceAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {
        addControllingSignal("currentIndexChanged(int)");
    }
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    // Matches by the object behind the interface, which must be the list's view, the same one that
    // child hands out for index 0.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == list()->view() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return list()->currentText();
        if (t == QAccessible::Name && list()->accessibleName().isEmpty()) return list()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // The popup shows the view, so the view's visibility tells whether the list is open.
        // Expanded and collapsed are set from the one test and never agree.
        s.expanded = list()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            list()->showPopup();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
};

/// One piano key: named with its octave, pressed while its note sounds, focused while the keyboard's
/// focus stands on it. Its parent is the keyboard's group.
class PianoKeyAccessible : public QAccessibleWidget {
  public:
    explicit PianoKeyAccessible(PianoKey* key) : QAccessibleWidget(key, QAccessible::Button) {}
    PianoKey* key() const { return static_cast<PianoKey*>(widget()); }
    // The group is a sibling of the key, not its parent widget: it is looked up among the direct
    // children of the key's parent. Gives nullptr when there is none, and each caller then falls
    // back.
    KeyboardGroup* group() const {
        QWidget* parent = key()->parentWidget();
        return parent != nullptr ? parent->findChild<KeyboardGroup*>(QString(), Qt::FindDirectChildrenOnly)
                                 : nullptr;
    }

    // The widget parent would skip the group, while the group lists the key as its child. This
    // override keeps the way up and the way down the same.
    QAccessibleInterface* parent() const override {
        KeyboardGroup* g = group();
        return g != nullptr ? QAccessible::queryAccessibleInterface(g) : QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        KeyboardGroup* g = group();
        if (t == QAccessible::Name && g != nullptr) return g->keyName(key()->index());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = key()->isChecked();
        s.pressed = key()->isChecked();
        KeyboardGroup* g = group();
        s.focusable = g != nullptr;
        // A key does not need the real keyboard focus: the group holds it and its current key says
        // where it stands. So at most the key with that index reports focus, and none does once
        // the group loses it.
        s.focused = g != nullptr && g->hasFocus() && g->currentKey() == key()->index();
        return s;
    }
};

/// The keyboard as one group whose children are the 73 keys.
class KeyboardGroupAccessible : public QAccessibleWidget {
  public:
    explicit KeyboardGroupAccessible(KeyboardGroup* group)
        : QAccessibleWidget(group, QAccessible::Grouping) {}
    KeyboardGroup* group() const { return static_cast<KeyboardGroup*>(widget()); }

    int childCount() const override { return OnScreenKeyboard::kKeys; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= OnScreenKeyboard::kKeys) return nullptr;
        return QAccessible::queryAccessibleInterface(group()->key(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        auto* key = qobject_cast<PianoKey*>(child->object());
        return key != nullptr ? key->index() : -1;
    }
    // A negative current key means that no key is chosen, so there is no focused child even while
    // the group has the focus.
    QAccessibleInterface* focusChild() const override {
        return group()->hasFocus() && group()->currentKey() >= 0 ? child(group()->currentKey()) : nullptr;
    }
    // Works in two passes because black keys lie over white ones: a point on a black key is also
    // within a white key's rectangle. The first pass accepts black keys alone; the second is
    // reached when none was hit and takes the highest key that contains the point.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int k = 0; k < OnScreenKeyboard::kKeys; ++k) {
            QAccessibleInterface* key = child(k);
            if (key->rect().contains(x, y) && group()->key(k)->isBlack()) return key;
        }
        for (int k = OnScreenKeyboard::kKeys - 1; k >= 0; --k) {
            if (child(k)->rect().contains(x, y)) return child(k);
        }
        return nullptr;
    }
};

/// A surface whose children a screen reader meets: the piano keys stand in their group instead, the
/// decorative pictures give way to whatever they hold, and what is never seen is left out.
class SurfaceAccessible : public QAccessibleWidget {
  public:
    explicit SurfaceAccessible(QWidget* surface) : QAccessibleWidget(surface, QAccessible::Client) {}

    int childCount() const override { return static_cast<int>(listed().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> all = listed();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index))
                                                : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(listed().indexOf(qobject_cast<QWidget*>(child->object())));
    }

  private:
    // Built anew on each call, so the children follow widgets and marks as they change. An index
    // holds only until the next such change.
    QList<QWidget*> listed() const {
        QList<QWidget*> out;
        collect(widget(), out);
        return out;
    }
    // Keeps the order of the widget tree and puts a decorative widget's children in its place: for
    // children A, D and E, with D decorative and holding B and C, the list is A, B, C, E and C has
    // index 2.
    static void collect(const QWidget* parent, QList<QWidget*>& out) {
        for (QObject* object : parent->children()) {
            auto* w = qobject_cast<QWidget*>(object);
            // These tests come before the decorative one, so a widget marked both never seen and
            // decorative is dropped along with everything inside it. Child windows are left out as
            // they stand on their own.
            if (w == nullptr || w->isWindow() || qobject_cast<PianoKey*>(w) != nullptr ||
                isTrue(w, kNeverSeenProperty)) {
                continue;
            }
            if (isTrue(w, kDecorativeProperty)) {
                collect(w, out);
            } else {
                out.append(w);
            }
        }
    }
};

// The order of the tests decides: a widget that fits several takes the first, and the surface mark
// is asked last. Qt keeps the interface it gets for an object, so the slider and surface marks
// must be set before anything first queries that widget.
QAccessibleInterface* keyvoraFactory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return menuAccessible(object);
    auto* widget = static_cast<QWidget*>(object);
    if (auto* key = qobject_cast<PianoKey*>(widget)) return new PianoKeyAccessible(key);
    if (auto* group = qobject_cast<KeyboardGroup*>(widget)) return new KeyboardGroupAccessible(group);
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar != nullptr && isTrue(bar, kSliderProperty))
        return new SoundSliderAccessible(bar);
    if (auto* list = qobject_cast<QComboBox*>(widget); list != nullptr && !list->isEditable())
        return new ListChoiceAccessible(list);
    if (isTrue(widget, kSurfaceProperty)) return new SurfaceAccessible(widget);
    return menuAccessible(object);
}

}  // namespace

// Qt ignores a factory that is already installed, so repeated calls, such as one per named slider,
// do no harm.
void installAccessibility() { QAccessible::installFactory(keyvoraFactory); }

void markSurface(QWidget* surface) { surface->setProperty(kSurfaceProperty, true); }

// The caption must have the same parent widget as the slider, or captionOf will not find it. The
// mark is set before the name because a change of name can make Qt ask for the interface, which is
// chosen by that mark.
void nameSlider(QScrollBar* slider, QLabel* caption, const QString& name) {
    installAccessibility();
    slider->setProperty(kSliderProperty, true);
    slider->setAccessibleName(name);
    // Tab reaches it; a mouse click leaves the focus where it was, as before.
    slider->setFocusPolicy(Qt::TabFocus);
    new SliderKeys(slider);
    caption->setBuddy(slider);
}

// A client that reads the value's text in answer gets the caption's text, so the caption should
// already show the new value when this is called.
void announceValue(QScrollBar* slider) {
    QAccessibleValueChangeEvent event(slider, slider->value());
    QAccessible::updateAccessibility(&event);
}

// Read each time a surface lists its children, so unlike the slider and surface marks it also
// works on a widget already queried.
void markDecorative(QWidget* widget) { widget->setProperty(kDecorativeProperty, true); }

void markNeverSeen(QWidget* widget) { widget->setProperty(kNeverSeenProperty, true); }

void announceStatusTexts(QStatusBar* statusBar) {
    // The status bar's name is the text it shows: each new text is a change of name, which a screen
    // reader announces.
    QObject::connect(statusBar, &QStatusBar::messageChanged, statusBar,
                     [statusBar](const QString& text) { statusBar->setAccessibleName(text); });
}

void addMenuBarKey(QMainWindow* window) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setObjectName("menuBarKey");
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, window, [window] {
        QMenuBar* bar = window->menuBar();
        // Read at each key press, so menus added later count; with none, the focus stays where it
        // was.
        const QList<QAction*> menus = bar->actions();
        if (menus.isEmpty()) return;
        bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(menus.first());
    });
}

// The session bus connection is shared by the whole process, so opening it on a thread of its own
// lets a later user find it ready instead of waiting for it.
SessionBusAhead::SessionBusAhead() : thread_([] { QDBusConnection::sessionBus(); }) {}

// Waits until the connection attempt has ended, so destroying the object early can block for that
// long.
SessionBusAhead::~SessionBusAhead() { thread_.join(); }

}  // namespace keyvora
