// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/performance/OnScreenKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/look/FocusMark.h"
#include "ui/look/Twips.h"

namespace keyvora {

namespace {

/// Sees, for the whole application, the left-button release that went to another widget than the key
/// first pressed (a menu that opened during the glide) and a window blocked by a modal box: after either,
/// the keys would never get the glide's release.
class GlideGuard : public QObject {
  public:
    GlideGuard(OnScreenKeyboard& keyboard, const std::array<PianoKey*, OnScreenKeyboard::kKeys>& keys)
        : QObject(&keyboard), keyboard_(keyboard), keys_(keys) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) {
            keyboard_.abandonGlide();
        } else if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                   std::find(keys_.begin(), keys_.end(), watched) == keys_.end()) {
            keyboard_.abandonGlide();
        }
        return false;
    }

  private:
    OnScreenKeyboard& keyboard_;
    const std::array<PianoKey*, OnScreenKeyboard::kKeys>& keys_;
};

constexpr bool isBlackClass(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// Captions by pitch class: the white keys' letter stands after nine spaces.
constexpr const char* kCaptions[12] = {"         C", "C#",         "         D", "D#",
                                       "         E", "         F", "F#",         "         G",
                                       "G#",         "         A", "A#",         "         B"};

constexpr int kKeysTop = 6360;
constexpr int kWhiteLeft = 1455;
constexpr int kWhitePitch = 240;
constexpr int kWhiteWidth = 255;
constexpr int kWhiteHeight = 1005;
constexpr int kBlackOffset = 120;
constexpr int kBlackWidth = 165;
constexpr int kBlackHeight = 570;

const QColor kOrange(255, 128, 0);
// The pressed look: an orange tint, light on white keys and deep on black ones.
const QColor kWhiteDown(255, 184, 110);
const QColor kBlackDown(205, 95, 0);
const QColor kEdge(60, 60, 60);

bool isMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
}

}  // namespace

PianoKey::PianoKey(int index, QWidget* parent)
    : QPushButton(QString::fromLatin1(kCaptions[index % 12]), parent), index_(index) {
    setObjectName(QString("touch(%1)").arg(index));
    setCheckable(true);
    // The keys never take the focus: computer-keyboard play keeps it while the mouse plays.
    setFocusPolicy(Qt::NoFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Button, isBlack() ? Qt::black : Qt::white);
    colours.setColor(QPalette::ButtonText, isBlack() ? QColor(Qt::black) : kOrange);
    setPalette(colours);
}

bool PianoKey::isBlack() const { return isBlackClass(index_ % 12); }

void PianoKey::setFocusMark(bool marked) {
    if (marked == focusMark_) return;
    focusMark_ = marked;
    update();
}

void PianoKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = rect();
    QColor face = palette().color(QPalette::Button);
    if (isChecked()) face = isBlack() ? kBlackDown : kWhiteDown;
    p.fillRect(area, face);
    p.setPen(kEdge);
    p.drawRect(area.adjusted(0, 0, -1, -1));
    if (isChecked()) {
        // A pressed key sinks: a shadow along its top edge.
        p.fillRect(QRect(1, 1, area.width() - 2, 3), face.darker(140));
    }

    // The caption's letter sits in the lower part of the key, below the black keys.
    QFont font = p.font();
    font.setPixelSize(isBlack() ? 8 : 10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(palette().color(QPalette::ButtonText));
    const int top = isBlack() ? area.height() / 2 : area.height() * 3 / 5;
    p.drawText(QRect(0, top, area.width(), area.height() - top - 2), Qt::AlignHCenter | Qt::AlignBottom,
               text().trimmed());

    if (focusMark_) {
        // Inside the key's face, which shows on both sides of it: dark on a white key, light on a black
        // one, pressed or not; over the caption, so that nothing breaks it.
        paintFocusOutline(p, area.adjusted(2, 2, -2, -2), isBlack() ? focusMarkLight() : focusMarkDark());
    }
}

// Keys are no keyboard controls: a key event never toggles one.
void PianoKey::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void PianoKey::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

OnScreenKeyboard::OnScreenKeyboard(QWidget* parent) : QObject(parent) {
    int white = 0;
    for (int k = 0; k < kKeys; ++k) {
        auto* key = new PianoKey(k, parent);
        key->installEventFilter(this);
        touch_[static_cast<std::size_t>(k)] = key;
        if (!key->isBlack()) {
            key->setGeometry(
                twipsRect(kWhiteLeft + kWhitePitch * white, kKeysTop, kWhiteWidth, kWhiteHeight));
            ++white;
        } else {
            // A black key stands over the right part of the white key below it; the two lowest sit a
            // little further right.
            const int left = k == 1   ? 1605
                             : k == 3 ? 1830
                                      : kWhiteLeft + kWhitePitch * (white - 1) + kBlackOffset;
            key->setGeometry(twipsRect(left, kKeysTop, kBlackWidth, kBlackHeight));
        }
        if (k > 0) QWidget::setTabOrder(touch_[static_cast<std::size_t>(k) - 1], key);
    }
    for (auto* key : touch_) {
        if (key->isBlack()) key->raise();
    }
}

void OnScreenKeyboard::setKeysTop(int topTwips) {
    for (auto* key : touch_) key->move(key->x(), px(topTwips));
}

bool OnScreenKeyboard::isDown(int key) const { return key >= 0 && key < kKeys && touch(key)->isChecked(); }

void OnScreenKeyboard::setDown(int key, bool down) {
    if (key >= 0 && key < kKeys) touch(key)->setChecked(down);
}

int OnScreenKeyboard::keyAt(QPoint pos) const {
    // Black keys are drawn over the white ones; of two overlapping white keys the higher is on top.
    for (auto* key : touch_) {
        if (key->isBlack() && key->geometry().contains(pos)) return key->index();
    }
    for (auto it = touch_.rbegin(); it != touch_.rend(); ++it) {
        if (!(*it)->isBlack() && (*it)->geometry().contains(pos)) return (*it)->index();
    }
    return -1;
}

bool OnScreenKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (!isMouseEvent(event->type())) return false;
    auto* key = static_cast<PianoKey*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // While the button is held every mouse event comes to the key first pressed; the pointer's place
    // on the keyboard decides which key the glide is over.
    const int under = keyAt(key->mapToParent(mouse->position().toPoint()));
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (mouse->button() == Qt::LeftButton) {
                abandonGlide();  // a glide whose release never came
                gliding_ = true;
                if (glideGuard_ == nullptr) glideGuard_ = new GlideGuard(*this, touch_);
                qApp->installEventFilter(glideGuard_);
                glideKey_ = -1;
                glideTo(under);
            }
            break;
        case QEvent::MouseMove:
            if (gliding_) glideTo(under);
            break;
        case QEvent::MouseButtonRelease:
            if (gliding_ && mouse->button() == Qt::LeftButton) {
                glideTo(under);
                gliding_ = false;
                qApp->removeEventFilter(glideGuard_);
                const int last = glideKey_;
                glideKey_ = -1;
                if (last >= 0) emit keyDropped(last);
            }
            break;
        default:
            break;
    }
    // The keys get no mouse event of their own, so a click never toggles them.
    return true;
}

void OnScreenKeyboard::abandonGlide() {
    if (!gliding_) return;
    gliding_ = false;
    qApp->removeEventFilter(glideGuard_);
    glideTo(-1);
}

void OnScreenKeyboard::glideTo(int key) {
    if (key == glideKey_) return;
    const int left = glideKey_;
    glideKey_ = key;
    if (left >= 0) emit keyLeft(left);
    if (key >= 0) emit keyEntered(key);
}

}  // namespace keyvora
