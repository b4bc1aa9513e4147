// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen keyboard: captions, colours, sizes and places of the 73 keys, their stacking and tab
// order, and the glide's enter, leave and drop reported for real mouse events.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "ui/performance/OnScreenKeyboard.h"

namespace keyvora {
namespace {

// Shows the 73 keys in a real window and logs their signals as text. The three glide signals
// append to one list, so a test can compare their order across signals as well as their number.
// Mouse events are sent to the window at points from onKey(), and the keyboard works out which key
// lies under them. The checked state of a key belongs to the display, set through setDown(), and
// mouse play must leave it alone.
class OnScreenKeyboardTest : public ::testing::Test {
  protected:
    OnScreenKeyboardTest() {
        // Large enough for the whole keyboard: the last key ends at 769 + 17 = 786 pixels across,
        // and the white keys end at 424 + 67 = 491 down.
        window.setFixedSize(800, 520);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(&keyboard, &OnScreenKeyboard::keyEntered, &window,
                         [this](int k) { glide.push_back("enter " + std::to_string(k)); });
        QObject::connect(&keyboard, &OnScreenKeyboard::keyLeft, &window,
                         [this](int k) { glide.push_back("leave " + std::to_string(k)); });
        QObject::connect(&keyboard, &OnScreenKeyboard::keyDropped, &window,
                         [this](int k) { glide.push_back("drop " + std::to_string(k)); });
    }

    QAbstractButton* key(int k) const { return keyboard.touch(k); }
    /// A point on key k where no other key covers it, in window coordinates.
    QPoint onKey(int k) const {
        // Black keys are 38 pixels high and white ones 67, so a height of 50 separates them. A
        // white key's point lies at y 482, below the black keys' last row at 461, and its centre
        // column avoids the edge shared with the next white key.
        const QRect r = key(k)->geometry();
        const bool black = r.height() < 50;
        return QPoint(r.center().x(), black ? r.top() + 10 : r.bottom() - 8);
    }

    QWidget window;
    // Declared after the window it is built on, so it is also destroyed first.
    OnScreenKeyboard keyboard{&window};
    std::vector<std::string> glide;
};

struct KeyLook {
    const char* caption;
    bool black;
};

// By pitch class, C to B.
const KeyLook kLooks[12] = {
    {"         C", false}, {"C#", true},          {"         D", false}, {"D#", true},
    {"         E", false}, {"         F", false}, {"F#", true},          {"         G", false},
    {"G#", true},          {"         A", false}, {"A#", true},          {"         B", false},
};

TEST_F(OnScreenKeyboardTest, EveryKeyHasItsCaptionColoursAndSize) {
    // Six octaves of twelve and a final C: key 72 gives 72 % 12 = 0 and looks like key 0.
    for (int k = 0; k < 73; ++k) {
        SCOPED_TRACE(k);
        const KeyLook& look = kLooks[k % 12];
        EXPECT_EQ(key(k)->text(), QString(look.caption));
        const QPalette colours = key(k)->palette();
        EXPECT_EQ(colours.color(QPalette::Button), look.black ? QColor(0, 0, 0) : QColor(255, 255, 255));
        // A black key's caption is black on black, so it is set but cannot be seen.
        EXPECT_EQ(colours.color(QPalette::ButtonText), look.black ? QColor(0, 0, 0) : QColor(255, 128, 0));
        // 255 x 1005 and 165 x 570 twips at 15 twips a pixel
        EXPECT_EQ(key(k)->size(), look.black ? QSize(11, 38) : QSize(17, 67));
        EXPECT_EQ(key(k)->y(), 424);  // 6360 twips
        EXPECT_TRUE(key(k)->isCheckable());
        EXPECT_FALSE(key(k)->isChecked());
        EXPECT_EQ(key(k)->objectName(), QString("touch(%1)").arg(k));
    }
}

TEST_F(OnScreenKeyboardTest, KeysStandOnTheWhiteKeyPitchWithTheTwoLowestBlackKeysApart) {
    // White keys are 16 pixels apart, so an octave of seven spans 112: key 12 is at 97 + 112 = 209
    // and key 72 at 97 + 6 * 112 = 769. A black key is 8 pixels right of the white key below it,
    // except key 1 at 10 and key 3 at 9.
    const std::pair<int, int> lefts[] = {
        {0, 97},    // 1455
        {1, 107},   // 1605
        {2, 113},   // 1695
        {3, 122},   // 1830
        {4, 129},   // 1935
        {5, 145},   // 2175
        {6, 153},   // 2175 + 120
        {8, 169},   // 2415 + 120
        {10, 185},  // 2655 + 120
        {12, 209},  // 3135
        {13, 217},  // 3135 + 120
        {15, 233},  // 3375 + 120
        {70, 745},  // 11055 + 120
        {72, 769},  // 11535
    };
    for (auto [k, x] : lefts) EXPECT_EQ(key(k)->x(), x) << "key " << k;
}

TEST_F(OnScreenKeyboardTest, BlackKeysAreDrawnAboveWhiteKeysAndTheHigherWhiteKeyOnTop) {
    for (int k : {1, 3, 25, 70}) {
        const QRect black = key(k)->geometry();
        // childAt gives Qt's own stacking and keyAt the keyboard's answer; they must agree, or a
        // press would play a different key from the one drawn.
        EXPECT_EQ(window.childAt(black.center()), key(k));
        EXPECT_EQ(keyboard.keyAt(black.center()), k);
    }
    // White keys 255 twips wide on a 240-twip pitch share their edge column.
    const int shared = key(2)->x();
    EXPECT_EQ(keyboard.keyAt(QPoint(shared, 480)), 2);
    EXPECT_EQ(window.childAt(QPoint(shared, 480)), key(2));
    // Left of the first key, then four pixels above the keys' top at 424: both give -1, meaning no
    // key.
    EXPECT_EQ(keyboard.keyAt(QPoint(50, 480)), -1);
    EXPECT_EQ(keyboard.keyAt(QPoint(300, 420)), -1);
}

TEST_F(OnScreenKeyboardTest, TabOrderFollowsTheKeyIndex) {
    // The focus chain holds all kinds of widgets, so this also proves that nothing stands between
    // two keys. It stops at 71 because key 72 has no higher neighbour.
    for (int k = 0; k < 72; ++k) EXPECT_EQ(key(k)->nextInFocusChain(), key(k + 1)) << k;
}

TEST_F(OnScreenKeyboardTest, SetKeysTopMovesEveryKey) {
    keyboard.setKeysTop(6840);
    // 6840 twips at 15 a pixel are 456.
    for (int k = 0; k < 73; ++k) EXPECT_EQ(key(k)->y(), 456) << k;
    EXPECT_EQ(key(0)->x(), 97);
}

TEST_F(OnScreenKeyboardTest, TheDisplayShowsKeysDownAndIgnoresMissingKeys) {
    keyboard.setDown(30, true);
    EXPECT_TRUE(key(30)->isChecked());
    EXPECT_TRUE(keyboard.isDown(30));
    keyboard.setDown(30, false);
    EXPECT_FALSE(keyboard.isDown(30));
    // Valid indexes run from 0 to 72. One step outside at either end is ignored when setting and
    // reads as not down.
    keyboard.setDown(-1, true);
    keyboard.setDown(73, true);
    EXPECT_FALSE(keyboard.isDown(-1));
    EXPECT_FALSE(keyboard.isDown(73));
}

TEST_F(OnScreenKeyboardTest, AClickIsAnEnterAndADropAndDoesNotToggleTheKey) {
    QTest::mouseClick(&window, Qt::LeftButton, {}, onKey(0));
    EXPECT_EQ(glide, (std::vector<std::string>{"enter 0", "drop 0"}));
    // The keys are checkable buttons, which a click would normally toggle; here the press must not
    // reach that behaviour.
    EXPECT_FALSE(key(0)->isChecked());
    EXPECT_FALSE(key(0)->isDown());
}

TEST_F(OnScreenKeyboardTest, AGlideLeavesEachKeyBeforeEnteringTheNext) {
    // While a button is held, Qt keeps sending moves to the widget that was pressed, so the key
    // under the pointer has to be found from the position.
    QTest::mousePress(&window, Qt::LeftButton, {}, onKey(24));
    QTest::mouseMove(&window, onKey(24) + QPoint(0, -4));  // still on key 24
    QTest::mouseMove(&window, onKey(25));
    QTest::mouseMove(&window, onKey(26));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, onKey(26));
    EXPECT_EQ(glide, (std::vector<std::string>{"enter 24", "leave 24", "enter 25", "leave 25", "enter 26",
                                               "drop 26"}));
    for (int k : {24, 25, 26}) EXPECT_FALSE(key(k)->isChecked());
}

TEST_F(OnScreenKeyboardTest, ReleasingAwayFromTheKeysGivesNoDrop) {
    QTest::mousePress(&window, Qt::LeftButton, {}, onKey(40));
    // y 300 is well above the keys, so this move leaves key 40. The next one goes from no key to
    // no key and reports nothing.
    QTest::mouseMove(&window, QPoint(onKey(40).x(), 300));
    QTest::mouseMove(&window, QPoint(onKey(41).x(), 300));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(onKey(41).x(), 300));
    EXPECT_EQ(glide, (std::vector<std::string>{"enter 40", "leave 40"}));
}

TEST_F(OnScreenKeyboardTest, AGlideThatComesBackEntersTheKeysAgain) {
    QTest::mousePress(&window, Qt::LeftButton, {}, onKey(40));
    QTest::mouseMove(&window, QPoint(onKey(40).x(), 300));
    QTest::mouseMove(&window, onKey(41));
    // No mouseMove goes to key 42, yet it must still be entered before its drop, after key 41 is
    // left.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, onKey(42));  // released on another key
    EXPECT_EQ(glide, (std::vector<std::string>{"enter 40", "leave 40", "enter 41", "leave 41", "enter 42",
                                               "drop 42"}));
}

TEST_F(OnScreenKeyboardTest, OnlyTheLeftButtonPlays) {
    // The right button must neither report a glide nor toggle the key.
    QTest::mouseClick(&window, Qt::RightButton, {}, onKey(10));
    EXPECT_TRUE(glide.empty());
    EXPECT_FALSE(key(10)->isChecked());
}

}  // namespace
}  // namespace keyvora
