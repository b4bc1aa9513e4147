// SPDX-License-Identifier: GPL-3.0-or-later
// Switching computer-keyboard play with the toggle and F4, the guard timer, keeping the focus, and the
// toggle's key events with X's automatic repeat, on a small window of their own.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/EngineRig.h"
#include "ui/controls/Controls.h"
#include "ui/performance/KeyboardMode.h"

namespace keyvora::test {
namespace {

// The status line while keyboard play is on.
const QString kPlayHint =
    "To play the musical keys with the computer keyboard, use the top two and bottom two rows of the "
    "keyboard.";

using Row = MemoryRecordingSheets::Row;

// Drives a real KeyboardMode through synthetic clicks, shortcuts and key events, then checks three
// things: the toggle, menu item and status line, the focus widget, and the MIDI bytes the rig
// collected. Input goes from the toggle or the action into `mode`, which passes playing keys to
// `play`; `play` shares the rig's state and engine and writes recording rows to `sheets`. Tests
// that change the mode twice call waitForGuard() in between, because a change made while the guard
// timer runs is ignored.
class KeyboardModeTest : public ::testing::Test, public EngineRig {
  protected:
    KeyboardModeTest() {
        window.resize(600, 300);
        cmdKeyboard = new QPushButton("Play using computer keyboard", &window);
        cmdKeyboard->setCheckable(true);
        cmdKeyboard->setGeometry(10, 10, 300, 40);
        chord = new QListWidget(&window);
        chord->addItems({"a=Single Note", "b=Octave"});
        chord->setGeometry(10, 60, 300, 100);
        status = new QStatusBar(&window);
        status->setGeometry(0, 270, 600, 20);
        mnu = new QAction("&Play using computer keyboard", &window);
        mnu->setShortcut(Qt::Key_F4);
        window.addAction(mnu);
        // KeyboardMode takes pointers to the toggle, action and status bar, so all three must
        // exist by now.
        mode = std::make_unique<KeyboardMode>(&window, cmdKeyboard, mnu, status, play);
        connectCheckItem(mnu, &window, [this] { mode->mnuPlaykeyboard_Click(); });

        window.show();
        window.activateWindow();
        // Focus and shortcuts work only in an active window, so the tests depend on this wait. It
        // is an EXPECT because a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /// Lets the 10 ms guard run out, as any two user actions are apart.
    void waitForGuard() {
        // At most 400 polls of 5 ms, about two seconds, so a timer that never stops fails the test
        // instead of hanging it. The ASSERT leaves this helper, not the calling test.
        for (int i = 0; i < 400 && mode->tmrDebuggerDblClick()->isActive(); ++i) QTest::qWait(5);
        ASSERT_FALSE(mode->tmrDebuggerDblClick()->isActive());
    }
    // The key goes to the window, not to the toggle, so it reaches the mode through the action's
    // shortcut. Waiting here lets a test call this several times in a row.
    void pressF4() {
        QTest::keyClick(&window, Qt::Key_F4);
        waitForGuard();
    }
    // Delivers the event straight to `to`, whichever widget has the focus, and returns once it is
    // handled. This constructor leaves the native key code at 0, so the Qt key alone says which
    // key it is.
    static void send(QWidget* to, QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(to, &event);
    }
    // The three indicators must agree. playOff() is not the negation of this: with the toggle down
    // and the menu item unchecked, both return false.
    bool playOn() const {
        return cmdKeyboard->isChecked() && mnu->isChecked() && status->currentMessage() == kPlayHint;
    }
    bool playOff() const {
        return !cmdKeyboard->isChecked() && !mnu->isChecked() && status->currentMessage().isEmpty();
    }

    int chordCode = -1;
    // Members are built in this order and destroyed in reverse: `play` needs `sheets`, and `mode`
    // comes last so that it goes before the window and the `play` it was given.
    MemoryRecordingSheets sheets;
    KeyboardPlay play{state, state, engine, sheets, [this] { return chordCode; }};
    QWidget window;
    QPushButton* cmdKeyboard = nullptr;
    QListWidget* chord = nullptr;
    QStatusBar* status = nullptr;
    QAction* mnu = nullptr;
    std::unique_ptr<KeyboardMode> mode;
};

TEST_F(KeyboardModeTest, TimersHaveTheirIntervals) {
    EXPECT_EQ(mode->tmrDebuggerDblClick()->interval(), 10);
    EXPECT_EQ(mode->tmrSetFocus()->interval(), 500);
    EXPECT_FALSE(mode->tmrSetFocus()->isActive());
    EXPECT_TRUE(mnu->isCheckable());
}

TEST_F(KeyboardModeTest, AToggleWithinTenMillisecondsOfTheLoadIsIgnored) {
    mode->startLoadGuard();
    // setChecked emits the toggled signal as a click would, but inside the guard it must change
    // neither the status line nor the menu item.
    cmdKeyboard->setChecked(true);
    EXPECT_TRUE(status->currentMessage().isEmpty());
    EXPECT_FALSE(mnu->isChecked());

    // The toggle stays down without play; the next changes work again.
    waitForGuard();
    cmdKeyboard->setChecked(false);
    EXPECT_TRUE(playOff());
    waitForGuard();
    cmdKeyboard->setChecked(true);
    EXPECT_TRUE(playOn());
}

TEST_F(KeyboardModeTest, ClickingTheToggleEntersAndLeavesKeyboardPlay) {
    QTest::mouseClick(cmdKeyboard, Qt::LeftButton);
    EXPECT_TRUE(playOn());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);
    // Without this wait the second click would fall inside the guard and leave play on.
    waitForGuard();

    QTest::mouseClick(cmdKeyboard, Qt::LeftButton);
    EXPECT_TRUE(playOff());
    // Leaving play puts the focus on the window itself, so no control keeps it.
    EXPECT_EQ(QApplication::focusWidget(), &window);
}

TEST_F(KeyboardModeTest, F4TwiceTurnsPlayOnThenOff) {
    pressF4();
    EXPECT_TRUE(playOn());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);
    pressF4();
    EXPECT_TRUE(playOff());
    EXPECT_EQ(QApplication::focusWidget(), &window);
    // A third press shows that play can be entered again from the state that leaving it produced,
    // with the focus on the window.
    pressF4();
    EXPECT_TRUE(playOn());
}

TEST_F(KeyboardModeTest, TheMenuCommandWorksWithTheFocusAnywhere) {
    // The list takes the focus first, so the last check proves that the command moved it to the
    // toggle.
    chord->setFocus();
    mnu->trigger();
    EXPECT_TRUE(playOn());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);
}

TEST_F(KeyboardModeTest, AHeldKeyWithAutomaticRepeatPlaysOnceAndStopsAtItsRelease) {
    pressF4();
    send(cmdKeyboard, QEvent::KeyPress, Qt::Key_T);
    // X reports a held key as release and press pairs, here flagged as repeats. Four pairs must
    // add neither a note-off nor a second note-on.
    for (int i = 0; i < 4; ++i) {
        send(cmdKeyboard, QEvent::KeyRelease, Qt::Key_T, true);
        send(cmdKeyboard, QEvent::KeyPress, Qt::Key_T, true);
    }
    // Key 24 sounds as MIDI note 36 (0x24), twelve above its index; 0x90 is note-on and 0x7F full
    // velocity.
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}}));
    EXPECT_TRUE(keys.isDown(24));
    send(cmdKeyboard, QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}, {0x80, 0x24, 0x00}}));
    EXPECT_FALSE(keys.isDown(24));
}

// The key events carry the key's place (its X key code): on a French keyboard the key where a US one has
// Q gives "a" and plays key 17; the key where a US one has A gives "q" and plays nothing.
TEST_F(KeyboardModeTest, KeysPlayByTheirPlaceWhateverLetterTheLayoutGives) {
    pressF4();
    // Unlike send(), this fills in the native key code, so the place and the Qt key can disagree
    // as they do on a non-US layout.
    auto sendPlaced = [this](QEvent::Type type, int qtKey, std::uint32_t xKey, const QString& text) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, xKey, 0, 0, text);
        QApplication::sendEvent(cmdKeyboard, &event);
    };
    sendPlaced(QEvent::KeyPress, Qt::Key_A, 24, "a");
    sendPlaced(QEvent::KeyRelease, Qt::Key_A, 24, "a");
    sendPlaced(QEvent::KeyPress, Qt::Key_Q, 38, "q");
    sendPlaced(QEvent::KeyRelease, Qt::Key_Q, 38, "q");
    sendPlaced(QEvent::KeyPress, Qt::Key_W, 52, "w");
    sendPlaced(QEvent::KeyRelease, Qt::Key_W, 52, "w");
    // Code 24 gives key 17, note 29 (0x1D). Code 38 adds nothing, and code 52 gives key 36, note
    // 48 (0x30).
    EXPECT_EQ(sent(), (std::vector<Bytes>{
                          {0x90, 0x1D, 0x7F}, {0x80, 0x1D, 0x00}, {0x90, 0x30, 0x7F}, {0x80, 0x30, 0x00}}));
}

TEST_F(KeyboardModeTest, UnmappedKeysAndKeypadDigitsDoNothing) {
    pressF4();
    for (int qtKey :
         {int(Qt::Key_1), int(Qt::Key_5), int(Qt::Key_8), int(Qt::Key_A), int(Qt::Key_F), int(Qt::Key_K)}) {
        QTest::keyClick(cmdKeyboard, static_cast<Qt::Key>(qtKey));
    }
    // The keypad's 2 has the same Qt key as the one in the top row; the modifier alone tells them
    // apart.
    QTest::keyClick(cmdKeyboard, Qt::Key_2, Qt::KeypadModifier);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(playOn());
}

TEST_F(KeyboardModeTest, WithPlayOffAPressIsSilentAndTheReleaseStillStops) {
    cmdKeyboard->setFocus();
    send(cmdKeyboard, QEvent::KeyPress, Qt::Key_T);
    EXPECT_TRUE(sent().empty());
    state.ChordType = -1;
    // The note-off goes out although no note-on came before it: the release at the toggle does not
    // depend on play being on.
    send(cmdKeyboard, QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x80, 0x24, 0x00}}));
}

TEST_F(KeyboardModeTest, LosingTheFocusWhilePlayingGivesItBackHalfASecondLater) {
    pressF4();
    // A list receives its mouse events at its viewport, so the click is aimed there, and the list
    // takes the focus.
    QTest::mouseClick(chord->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(QApplication::focusWidget(), chord);
    ASSERT_TRUE(mode->tmrSetFocus()->isActive());
    // The timer has just started at 500 ms; the bound of 400 leaves 100 ms for a slow machine.
    EXPECT_GT(mode->tmrSetFocus()->remainingTime(), 400);

    // Changing the interval of a running QTimer restarts it, so it now fires after about 1 ms.
    mode->tmrSetFocus()->setInterval(1);  // the half second, shortened
    for (int i = 0; i < 200 && mode->tmrSetFocus()->isActive(); ++i) QTest::qWait(5);
    EXPECT_FALSE(mode->tmrSetFocus()->isActive());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);
}

TEST_F(KeyboardModeTest, LosingTheFocusWithPlayOffStartsNoTimer) {
    cmdKeyboard->setFocus();
    chord->setFocus();
    EXPECT_FALSE(mode->tmrSetFocus()->isActive());
}

TEST_F(KeyboardModeTest, TheRecordersTogglesHandTheFocusBackAtOnce) {
    pressF4();
    chord->setFocus();
    ASSERT_TRUE(mode->tmrSetFocus()->isActive());
    // The pending timer must stop as well, or it would move the focus a second time up to half a
    // second later.
    mode->returnFocus();
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);
    EXPECT_FALSE(mode->tmrSetFocus()->isActive());
}

// A playing key released while another control has the focus stops its note, with the same
// recording rows as a release at the toggle.
TEST_F(KeyboardModeTest, AKeyReleasedOverAnotherControlStopsItsNote) {
    state.Recording = true;
    state.RecordClock = "4.2";
    pressF4();
    send(cmdKeyboard, QEvent::KeyPress, Qt::Key_T);
    QTest::mouseClick(chord->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_EQ(QApplication::focusWidget(), chord);
    // The clock moves between press and release, so the two rows show that each takes the time of
    // its own event.
    state.RecordClock = "4.5";
    send(chord, QEvent::KeyRelease, Qt::Key_T, true);  // a repeat's release is no release
    EXPECT_TRUE(keys.isDown(24));
    send(chord, QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}, {0x80, 0x24, 0x00}}));
    EXPECT_FALSE(keys.isDown(24));
    EXPECT_EQ(sheets.rows, (std::vector<Row>{{RecSheet::Start, "4.2", 24}, {RecSheet::End, "4.5", 24}}));
    EXPECT_FALSE(state.KeyHeld[24]);
}

// Unlike a release at the toggle, which sends its note-off even with play off, one at another
// control is picked up only during play.
TEST_F(KeyboardModeTest, WithPlayOffAKeyReleasedOverAnotherControlIsNotSeen) {
    chord->setFocus();
    send(chord, QEvent::KeyRelease, Qt::Key_T);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace keyvora::test
