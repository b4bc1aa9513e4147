// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/performance/KeyboardGroup.h"

#include <QAccessible>
#include <QDynamicPropertyChangeEvent>
#include <QKeyEvent>
#include <algorithm>

#include "ui/look/FocusMark.h"
#include "ui/performance/OnScreenKeyboard.h"

namespace keyvora {

namespace {
constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// The key the group starts on: middle C, MIDI note 60, where the keyboard reaches it.
constexpr int kMiddleC = 60;

bool isPlayKey(int key) { return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

KeyboardGroup::KeyboardGroup(OnScreenKeyboard& keys, QWidget* parent, std::function<int()> baseNote,
                             std::function<bool()> keysPlay)
    : QWidget(parent), keys_(keys), baseNote_(std::move(baseNote)), keysPlay_(std::move(keysPlay)) {
    setObjectName("keyboardGroup");
    setAccessibleName("Keyboard");
    // Every mouse action goes to the keys beneath; the group only holds the keyboard focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
    // The focus mark stands on the key in focus, not around the whole keyboard.
    setProperty(kOwnFocusMarkProperty, true);
    key(0)->installEventFilter(this);
    key(OnScreenKeyboard::kKeys - 1)->installEventFilter(this);
    coverKeys();
}

PianoKey* KeyboardGroup::key(int index) const { return static_cast<PianoKey*>(keys_.touch(index)); }

QString KeyboardGroup::noteName(int note) {
    const int octave = note / 12 - 1;
    return QString("%1%2").arg(kNoteNames[note % 12]).arg(octave);
}

QString KeyboardGroup::keyName(int index) const { return noteName(baseNote_() + index); }

void KeyboardGroup::coverKeys() {
    const QRect first = key(0)->geometry();
    const QRect last = key(OnScreenKeyboard::kKeys - 1)->geometry();
    setGeometry(first.united(last));
}

bool KeyboardGroup::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) coverKeys();
    return false;
}

void KeyboardGroup::setCurrentKey(int index) {
    index = std::clamp(index, 0, OnScreenKeyboard::kKeys - 1);
    if (index == current_) return;
    markCurrent(false);
    current_ = index;
    markCurrent(markShown());
    if (hasFocus()) announceCurrent();
}

void KeyboardGroup::announceCurrent() {
    if (!hasFocus() || current_ < 0) return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(current_);
    QAccessible::updateAccessibility(&focused);
}

bool KeyboardGroup::markShown() const { return hasFocus() && property(kFocusMarkShownProperty).toBool(); }

void KeyboardGroup::markCurrent(bool marked) {
    if (current_ >= 0) key(current_)->setFocusMark(marked);
}

void KeyboardGroup::keyPressEvent(QKeyEvent* event) {
    if (keysPlay_ && !keysPlay_()) {
        event->ignore();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
            setCurrentKey(current_ - 1);
            return;
        case Qt::Key_Right:
            setCurrentKey(current_ + 1);
            return;
        case Qt::Key_Home:
            setCurrentKey(0);
            return;
        case Qt::Key_End:
            setCurrentKey(OnScreenKeyboard::kKeys - 1);
            return;
        default:
            break;
    }
    if (isPlayKey(event->key())) {
        // A held key repeats as further presses: the note goes on sounding.
        if (!event->isAutoRepeat() && played_ < 0) {
            played_ = current_;
            playedBy_ = event->key();
            emit keyPlayed(played_);
        }
        return;
    }
    event->ignore();
}

void KeyboardGroup::keyReleaseEvent(QKeyEvent* event) {
    if (isPlayKey(event->key())) {
        if (!event->isAutoRepeat() && event->key() == playedBy_) releasePlayed();
        return;
    }
    event->ignore();
}

void KeyboardGroup::releasePlayed() {
    if (played_ < 0) return;
    const int key = played_;
    played_ = -1;
    emit keyReleased(key);
}

bool KeyboardGroup::event(QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kFocusMarkShownProperty) {
        markCurrent(markShown());
    }
    return QWidget::event(event);
}

void KeyboardGroup::focusInEvent(QFocusEvent* event) {
    if (current_ < 0) current_ = std::clamp(kMiddleC - baseNote_(), 0, OnScreenKeyboard::kKeys - 1);
    markCurrent(markShown());
    QWidget::focusInEvent(event);
    // After the group's own focus news: the key in focus is what a screen reader says last.
    QMetaObject::invokeMethod(this, &KeyboardGroup::announceCurrent, Qt::QueuedConnection);
}

void KeyboardGroup::focusOutEvent(QFocusEvent* event) {
    // The release of a held Space would go to another control: the note stops now.
    releasePlayed();
    markCurrent(false);
    QWidget::focusOutEvent(event);
}

}  // namespace keyvora
