// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look/FocusMark.h"

#include <QApplication>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>
#include <iterator>

namespace keyvora {

namespace {

constexpr const char* kRingName = "keyvoraFocusMark";

int area(const QRect& rect) { return rect.isEmpty() ? 0 : rect.width() * rect.height(); }

/// The part of the control that shows, in its own coordinates: its rectangle less what the controls
/// stacked over it cover (a button over a list's foot), so that the mark stays on what can be seen.
QRect shownPart(const QWidget* control) {
    QRect part = control->rect();
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr) return part;
    bool over = false;
    for (const QObject* child : parent->children()) {
        if (child == control) {
            over = true;  // the parent's children after the control are stacked over it
            continue;
        }
        if (!over || !child->isWidgetType()) continue;
        const auto* sibling = static_cast<const QWidget*>(child);
        if (sibling->isHidden() || sibling->isWindow()) continue;
        const QRect cover = sibling->geometry().translated(-control->pos()) & part;
        if (cover.isEmpty()) continue;
        // The largest of the four rectangles beside the cover.
        const QRect beside[] = {
            QRect(QPoint(part.left(), part.top()), QPoint(part.right(), cover.top() - 1)),
            QRect(QPoint(part.left(), cover.bottom() + 1), QPoint(part.right(), part.bottom())),
            QRect(QPoint(part.left(), part.top()), QPoint(cover.left() - 1, part.bottom())),
            QRect(QPoint(cover.right() + 1, part.top()), QPoint(part.right(), part.bottom())),
        };
        part = *std::max_element(std::begin(beside), std::end(beside),
                                 [](const QRect& a, const QRect& b) { return area(a) < area(b); });
    }
    return part;
}

/// The mark over one control: a child of the control over the part of it that shows, stacked over the
/// control's own children (a list's rows and scroll bars). It is a focus frame so that assistive
/// technology passes over it, and it lets every mouse action through.
class FocusRing : public QFocusFrame {
  public:
    explicit FocusRing(QWidget* control) : QFocusFrame(control) {
        setObjectName(kRingName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        follow();
        control->installEventFilter(this);
    }

    /// Takes the place of the part of the control that shows.
    void follow() { setGeometry(shownPart(parentWidget())); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            follow();
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintFocusMark(painter, rect());
    }
};

/// A key that moves the focus or acts on the control in focus: after one, focus shows the mark.
bool usesFocus(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F10:
            return true;
        default:
            // Alt with a letter: a mnemonic, which moves the focus to its control.
            return (key->modifiers() & Qt::AltModifier) && key->key() != Qt::Key_Alt &&
                   !key->text().isEmpty();
    }
}

/// Controls that Tab reaches; a window, a menu or the menu bar show the focus their own way.
bool takesMark(const QWidget* control) {
    return !control->isWindow() && (control->focusPolicy() & Qt::TabFocus) && control->isVisible() &&
           qobject_cast<const QMenuBar*>(control) == nullptr &&
           qobject_cast<const QMenu*>(control) == nullptr;
}

void band(QPainter& painter, const QRect& area, int width, const QColor& colour) {
    if (area.width() <= 0 || area.height() <= 0) return;
    width = std::min({width, (area.width() + 1) / 2, (area.height() + 1) / 2});
    painter.fillRect(QRect(area.left(), area.top(), area.width(), width), colour);
    painter.fillRect(QRect(area.left(), area.bottom() - width + 1, area.width(), width), colour);
    painter.fillRect(QRect(area.left(), area.top(), width, area.height()), colour);
    painter.fillRect(QRect(area.right() - width + 1, area.top(), width, area.height()), colour);
}

}  // namespace

QColor focusMarkLight() { return QColor(0xf2, 0xf5, 0xfa); }
QColor focusMarkDark() { return QColor(Qt::black); }

void paintFocusMark(QPainter& painter, const QRect& area) {
    band(painter, area, kFocusMarkWidth, focusMarkLight());
    band(painter, area.adjusted(kFocusMarkWidth, kFocusMarkWidth, -kFocusMarkWidth, -kFocusMarkWidth), 1,
         focusMarkDark());
}

void paintFocusOutline(QPainter& painter, const QRect& area, const QColor& colour) {
    band(painter, area, kFocusMarkWidth, colour);
}

FocusMark& FocusMark::instance() {
    static QPointer<FocusMark> mark;
    if (mark.isNull()) mark = new FocusMark;
    return *mark;
}

FocusMark::FocusMark() : QObject(qApp) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
}

bool FocusMark::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            if (usesFocus(static_cast<QKeyEvent*>(event))) setFromKeyboard(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            setFromKeyboard(false);
            break;
        default:
            break;
    }
    return false;
}

void FocusMark::setFromKeyboard(bool fromKeyboard) {
    if (fromKeyboard == fromKeyboard_) return;
    fromKeyboard_ = fromKeyboard;
    refresh();
}

void FocusMark::refresh() {
    QWidget* focus = QApplication::focusWidget();
    if (fromKeyboard_ && focus != nullptr && takesMark(focus)) {
        show(focus);
    } else {
        hide();
    }
}

void FocusMark::show(QWidget* control) {
    if (marked_ != control) hide();
    const bool fresh = marked_ != control;
    marked_ = control;
    if (control->property(kOwnFocusMarkProperty).toBool()) {
        control->setProperty(kFocusMarkShownProperty, true);
        return;
    }
    auto* ring =
        static_cast<FocusRing*>(control->findChild<QFocusFrame*>(kRingName, Qt::FindDirectChildrenOnly));
    if (ring == nullptr) ring = new FocusRing(control);
    // The controls around it may have moved since (a change of view mode).
    ring->follow();
    if (fresh) {
        ring->raise();
        ring->show();
    }
}

void FocusMark::hide() {
    QWidget* control = marked_;
    marked_ = nullptr;
    if (control == nullptr) return;
    if (control->property(kOwnFocusMarkProperty).toBool()) {
        control->setProperty(kFocusMarkShownProperty, false);
    } else if (auto* ring = control->findChild<QFocusFrame*>(kRingName, Qt::FindDirectChildrenOnly)) {
        ring->hide();
    }
}

}  // namespace keyvora
