// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's performance wiring: F4 and the toggle, computer keys, and mouse glides across the
// on-screen keyboard, checked by the bytes the MIDI port receives.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "app/Form1.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

// The status line while keyboard play is on.
const QString kPlayHint =
    "To play the musical keys with the computer keyboard, use the top two and bottom two rows of the "
    "keyboard.";

using Bytes = std::vector<std::uint8_t>;

class Form1PerformanceTest : public ::testing::Test {
  protected:
    Form1PerformanceTest() {
        Form1::Services services;
        services.port = &port;
        services.pause = [this](int ms) { port.notePause(ms); };
        services.messageBox = [](const std::string&) {};
        services.dataFolder = dataDir.path();
        form = std::make_unique<Form1>(std::move(services));
        form->Form_Load();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        auto* guard = form->findChild<QTimer*>("tmrDebuggerDblClick");
        EXPECT_NE(guard, nullptr);
        waitUntilStopped(guard);
        cmdKeyboard = form->findChild<QPushButton*>("cmdKeyboard");
        chord = form->findChild<QListWidget*>("chord");
        mnu = form->findChild<QAction*>("mnuPlaykeyboard");
        port.clear();
    }

    static void waitUntilStopped(QTimer* timer) {
        for (int i = 0; i < 400 && timer->isActive(); ++i) QTest::qWait(5);
        EXPECT_FALSE(timer->isActive());
    }
    void pressF4() {
        QTest::keyClick(form.get(), Qt::Key_F4);
        waitUntilStopped(form->findChild<QTimer*>("tmrDebuggerDblClick"));
    }
    QAbstractButton* key(int k) const {
        return form->findChild<QAbstractButton*>(QString("touch(%1)").arg(k));
    }
    /// A point on key k that no other key covers, in the window's coordinates.
    QPoint onKey(int k) const {
        const bool black = key(k)->height() < 50;
        const QPoint local(key(k)->width() / 2, black ? 10 : key(k)->height() - 8);
        return key(k)->mapTo(form.get(), local);
    }
    void sendKey(QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    std::vector<Bytes> sent() const { return port.sentMessages(); }
    /// The note-ons and note-offs sent, without the voice and effect messages around them.
    std::vector<Bytes> notes() const {
        std::vector<Bytes> out;
        for (const Bytes& m : sent()) {
            if ((m[0] & 0xE0) == 0x80) out.push_back(m);
        }
        return out;
    }
    /// A left click at the middle of `widget`.
    static void clickOn(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QTemporaryDir dataDir;
    test::RecordingPort port;
    std::unique_ptr<Form1> form;
    QPushButton* cmdKeyboard = nullptr;
    QListWidget* chord = nullptr;
    QAction* mnu = nullptr;
};

TEST_F(Form1PerformanceTest, TheFileMenuHoldsTheF4Command) {
    ASSERT_NE(mnu, nullptr);
    EXPECT_EQ(mnu->text(), "&Play using computer keyboard");
    EXPECT_EQ(mnu->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(mnu->isCheckable());
    EXPECT_FALSE(mnu->isChecked());
    auto* file = form->findChild<QMenu*>("mnuRecording");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->actions().contains(mnu));
    EXPECT_EQ(form->findChildren<QAction*>("mnuPlaykeyboard").size(), 1);
}

TEST_F(Form1PerformanceTest, F4ThenHoldingTPlaysOneNoteUntilItsRelease) {
    pressF4();
    ASSERT_EQ(QApplication::focusWidget(), cmdKeyboard);
    sendKey(QEvent::KeyPress, Qt::Key_T);
    for (int i = 0; i < 3; ++i) {
        sendKey(QEvent::KeyRelease, Qt::Key_T, true);
        sendKey(QEvent::KeyPress, Qt::Key_T, true);
    }
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}}));
    EXPECT_TRUE(key(24)->isChecked());
    sendKey(QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F}, {0x80, 0x24, 0x00}}));
    EXPECT_FALSE(key(24)->isChecked());
}

TEST_F(Form1PerformanceTest, F4TwiceTurnsPlayOnAndOffWithTheMenuCheckMark) {
    pressF4();
    EXPECT_TRUE(cmdKeyboard->isChecked());
    EXPECT_TRUE(mnu->isChecked());
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(), kPlayHint);
    pressF4();
    EXPECT_FALSE(cmdKeyboard->isChecked());
    EXPECT_FALSE(mnu->isChecked());
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(), "");
    sendKey(QEvent::KeyPress, Qt::Key_T);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Form1PerformanceTest, AClickOnTheLeftmostKeyPlaysItsNoteWhileTheButtonIsDown) {
    QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(0));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x0C, 0x7F}}));
    EXPECT_TRUE(key(0)->isChecked());
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(0));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x0C, 0x7F}, {0x80, 0x0C, 0x00}}));
    EXPECT_FALSE(key(0)->isChecked());
}

TEST_F(Form1PerformanceTest, AGlideAcrossABlackKeyPlaysEachKeyInTurn) {
    QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(24));
    QTest::mouseMove(form.get(), onKey(25));
    EXPECT_TRUE(key(25)->isChecked());
    EXPECT_FALSE(key(24)->isChecked());
    QTest::mouseMove(form.get(), onKey(26));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(26));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x24, 0x7F},
                                          {0x80, 0x24, 0x00},
                                          {0x90, 0x25, 0x7F},
                                          {0x80, 0x25, 0x00},
                                          {0x90, 0x26, 0x7F},
                                          {0x80, 0x26, 0x00}}));
}

TEST_F(Form1PerformanceTest, AGlideWithAChordSoundsOnlyFromKeyTwelve) {
    chord->setCurrentRow(5);  // "f=Major"
    QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(11));
    QTest::mouseMove(form.get(), onKey(12));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(12));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 24, 0x7F},
                                          {0x90, 28, 0x7F},
                                          {0x90, 19, 0x7F},
                                          {0x80, 24, 0x00},
                                          {0x80, 28, 0x00},
                                          {0x80, 19, 0x00}}));
}

// Mouse and computer keyboard together: the glide stops the notes it started, the computer key its own.
TEST_F(Form1PerformanceTest, AComputerKeyPressedDuringAGlideLeavesEveryNoteItsOwnStop) {
    pressF4();
    QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(26));
    sendKey(QEvent::KeyPress, Qt::Key_Q);
    QTest::mouseMove(form.get(), onKey(28));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(28));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x26, 0x7F},
                                          {0x90, 0x1D, 0x7F},
                                          {0x80, 0x26, 0x00},
                                          {0x90, 0x28, 0x7F},
                                          {0x80, 0x28, 0x00}}));
    EXPECT_FALSE(key(26)->isChecked());
    EXPECT_TRUE(key(17)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);

    port.clear();
    sendKey(QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x80, 0x1D, 0x00}}));
}

// A computer key held while the window loses the keyboard to something that is not one of its controls,
// or while play is turned off: its note stops then, once, and its late release sends nothing.
TEST_F(Form1PerformanceTest, AHeldKeyStopsWhenTheWindowLosesTheKeyboard) {
    QWidget other;
    other.resize(200, 100);
    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        {"a menu opens",
         [&] { form->view().controls.menu.mnuMode->popup(form->mapToGlobal(QPoint(10, 10))); }},
        {"the About box opens",
         [&] {
             QTimer::singleShot(50, [] {
                 if (auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget())) about->accept();
             });
             form->About_Click();
         }},
        {"another window is activated",
         [&] {
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
         }},
        {"the menu bar takes the keyboard", [&] { form->menuBar()->setFocus(Qt::MenuBarFocusReason); }},
        {"F4 turns play off", [&] { pressF4(); }},
    };
    for (const auto& [what, loseTheKeyboard] : losses) {
        SCOPED_TRACE(what);
        if (!cmdKeyboard->isChecked()) pressF4();
        cmdKeyboard->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), cmdKeyboard);
        port.clear();
        sendKey(QEvent::KeyPress, Qt::Key_Z);
        loseTheKeyboard();
        EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x30, 0x7F}, {0x80, 0x30, 0x00}}));
        EXPECT_FALSE(key(36)->isChecked());

        // Back to the window; the key's release, wherever it lands, has nothing left to stop.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        other.hide();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        sendKey(QEvent::KeyRelease, Qt::Key_Z);
        if (cmdKeyboard->isChecked()) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
            QApplication::sendEvent(cmdKeyboard, &release);
        }
        EXPECT_EQ(sent().size(), 2u);
    }
}

// A mouse note held while a menu or a modal box takes the mouse: the release goes there, not to the key,
// so the note stops when the mouse is taken, once; the next click on the keyboard plays as usual.
TEST_F(Form1PerformanceTest, AMouseNoteStopsWhenAMenuOrABoxTakesTheMouse) {
    const std::vector<std::pair<const char*, std::function<void()>>> takers = {
        {"a menu opens and gets the release",
         [&] {
             QMenu* menu = form->view().controls.menu.mnuMode;
             menu->popup(form->mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
             QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(2, 2));
             menu->close();
         }},
        {"a modal box opens",
         [&] {
             QDialog box(form.get());
             box.setModal(true);
             box.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
             box.close();
         }},
    };
    for (const auto& [what, takeTheMouse] : takers) {
        SCOPED_TRACE(what);
        port.clear();
        QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(0));
        takeTheMouse();
        EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x0C, 0x7F}, {0x80, 0x0C, 0x00}}));
        EXPECT_FALSE(key(0)->isChecked());

        port.clear();
        QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(2));
        EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x0E, 0x7F}}));
        QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(2));
        EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x0E, 0x7F}, {0x80, 0x0E, 0x00}}));
    }
}

// T held while a click on a voice hands the focus to the chord list: T's repeats type "t" there and
// choose "t=Minor 7th -9", a chord without its root; half a second later the focus is back and T repeats
// at the toggle. The release stops the single note T started, and T plays again afterwards.
TEST_F(Form1PerformanceTest, AChordChosenWhileTIsHeldLeavesNoNoteSounding) {
    ASSERT_TRUE(form->Form_Initialize());  // the voice lists
    clickOn(form->findChild<QRadioButton*>("VoiceOption(0)"));
    QTreeWidget* voices = form->findChild<QTreeWidget*>("ListView1");
    ASSERT_NE(voices, nullptr);
    ASSERT_GT(voices->topLevelItemCount(), 3);
    pressF4();
    ASSERT_EQ(QApplication::focusWidget(), cmdKeyboard);
    port.clear();

    const auto repeatT = [this] {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t", /*autoRepeat=*/true);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    sendKey(QEvent::KeyPress, Qt::Key_T);
    const QRect row = voices->visualItemRect(voices->topLevelItem(3));
    QTest::mouseClick(voices->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(QApplication::focusWidget(), chord);
    repeatT();
    EXPECT_EQ(chord->currentItem()->text(), "t=Minor 7th -9");

    QTimer* focusReturn = form->findChild<QTimer*>("tmrSetFocus");
    ASSERT_TRUE(focusReturn->isActive());
    focusReturn->setInterval(1);  // the half second, shortened
    waitUntilStopped(focusReturn);
    ASSERT_EQ(QApplication::focusWidget(), cmdKeyboard);
    repeatT();
    repeatT();
    sendKey(QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(notes(), (std::vector<Bytes>{{0x90, 36, 0x7F}, {0x80, 36, 0x00}}));
    for (int k = 0; k < 73; ++k) EXPECT_FALSE(key(k)->isChecked()) << k;

    port.clear();
    sendKey(QEvent::KeyPress, Qt::Key_T);  // key 24 with the rootless chord: offsets 1, 3, -5, -2
    sendKey(QEvent::KeyRelease, Qt::Key_T);
    EXPECT_EQ(notes(), (std::vector<Bytes>{{0x90, 37, 0x7F},
                                           {0x90, 39, 0x7F},
                                           {0x90, 31, 0x7F},
                                           {0x90, 34, 0x7F},
                                           {0x80, 37, 0x00},
                                           {0x80, 39, 0x00},
                                           {0x80, 31, 0x00},
                                           {0x80, 34, 0x00}}));
}

// Two computer keys held with different chords, the second chosen by a click on the chord list between
// the presses: each release stops what its own press started.
TEST_F(Form1PerformanceTest, TwoKeysHeldWithDifferentChordsStopTheirOwnNotes) {
    clickOn(form->view().controls.cmdSwitchMode);  // the chord list shows in advanced mode
    pressF4();
    const auto choose = [this](int row) {
        chord->scrollToItem(chord->item(row));  // the list shows a few rows at a time
        QTest::mouseClick(chord->viewport(), Qt::LeftButton, {},
                          chord->visualItemRect(chord->item(row)).center());
        cmdKeyboard->setFocus();  // as the focus return does half a second later
    };
    choose(5);                             // "f=Major"
    sendKey(QEvent::KeyPress, Qt::Key_Z);  // key 36, a C: keys 36, 40, 31
    choose(1);                             // "b=Octave"
    sendKey(QEvent::KeyPress, Qt::Key_Y);  // key 26: keys 26, 38
    sendKey(QEvent::KeyPress, Qt::Key_Z, true);
    sendKey(QEvent::KeyRelease, Qt::Key_Z);
    EXPECT_EQ(notes(), (std::vector<Bytes>{{0x90, 48, 0x7F},
                                           {0x90, 52, 0x7F},
                                           {0x90, 43, 0x7F},
                                           {0x90, 38, 0x7F},
                                           {0x90, 50, 0x7F},
                                           {0x80, 48, 0x00},
                                           {0x80, 52, 0x00},
                                           {0x80, 43, 0x00}}));
    EXPECT_TRUE(key(26)->isChecked());
    EXPECT_TRUE(key(38)->isChecked());
    EXPECT_FALSE(key(36)->isChecked());

    port.clear();
    sendKey(QEvent::KeyRelease, Qt::Key_Y);
    EXPECT_EQ(notes(), (std::vector<Bytes>{{0x80, 38, 0x00}, {0x80, 50, 0x00}}));
    for (int k = 0; k < 73; ++k) EXPECT_FALSE(key(k)->isChecked()) << k;
}

// A computer key held while a click opens an effect type list: the list's pop-up takes the keyboard,
// so the key's note stops then; its release, wherever it lands, sends nothing more.
TEST_F(Form1PerformanceTest, AHeldKeyStopsWhenAnEffectTypeListOpens) {
    clickOn(form->view().controls.cmdSwitchMode);  // the effect lists show in advanced mode
    for (const char* name : {"RevType", "ChoType", "VarType"}) {
        SCOPED_TRACE(name);
        auto* list = form->findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr);
        if (!cmdKeyboard->isChecked()) pressF4();
        cmdKeyboard->setFocus();
        port.clear();
        sendKey(QEvent::KeyPress, Qt::Key_Z);
        clickOn(list);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(notes(), (std::vector<Bytes>{{0x90, 48, 0x7F}, {0x80, 48, 0x00}}));
        EXPECT_FALSE(key(36)->isChecked());

        QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        sendKey(QEvent::KeyRelease, Qt::Key_Z);
        cmdKeyboard->setFocus();
        sendKey(QEvent::KeyRelease, Qt::Key_Z);
        EXPECT_EQ(notes().size(), 2u);
    }
}

// Letters typed into the chord list's type-ahead while playing are the list's, not notes.
TEST_F(Form1PerformanceTest, TypingIntoTheChordListSendsNothing) {
    pressF4();
    chord->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), chord);
    QTest::keyClick(chord, Qt::Key_M);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(chord->currentItem()->text().left(2), "m=");
}

// A press that went elsewhere (the menu bar, say, just after a menu was closed) played nothing: its
// release at the toggle sends nothing either.
TEST_F(Form1PerformanceTest, AReleaseAtTheToggleWhosePressWentElsewhereSendsNothing) {
    pressF4();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(form->menuBar(), &press);
    sendKey(QEvent::KeyRelease, Qt::Key_Z);
    EXPECT_TRUE(sent().empty());
}

// Before the device is closed (a new choice in the device menu, the window's close) the notes the
// program has sounding on it are stopped: their note-offs, then the close, nothing else in between.
TEST_F(Form1PerformanceTest, HeldNotesStopOnTheOldDeviceBeforeItCloses) {
    using Call = test::RecordingPort::Call;
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"a device is chosen", [&] { form->view().controls.menu.Device[0]->trigger(); }},
        {"the window closes", [&] { form->close(); }},
    };
    for (const auto& [what, closeTheDevice] : closes) {
        SCOPED_TRACE(what);
        if (!cmdKeyboard->isChecked()) pressF4();
        cmdKeyboard->setFocus();  // a reset after the earlier case handed the focus to the chord list
        sendKey(QEvent::KeyPress, Qt::Key_Z);
        QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(26));
        const DeviceHandle old = port.openHandle();
        port.clear();
        closeTheDevice();
        ASSERT_GE(port.events().size(), 3u);
        for (int i : {0, 1}) {
            EXPECT_EQ(port.events()[i].call, Call::Short);
            EXPECT_EQ(port.events()[i].handle, old);
        }
        EXPECT_EQ(port.events()[0].bytes, (Bytes{0x80, 0x26, 0x00}));
        EXPECT_EQ(port.events()[1].bytes, (Bytes{0x80, 0x30, 0x00}));
        EXPECT_EQ(port.events()[2].call, Call::Close);
        // The notes were stopped one by one; the reset after a new open goes to the new device only.
        for (const auto& e : port.events()) {
            if (e.call == Call::Reset) {
                EXPECT_NE(e.handle, old);
            }
        }
        QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(26));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier);
        QApplication::sendEvent(cmdKeyboard, &release);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
}

}  // namespace
}  // namespace keyvora
