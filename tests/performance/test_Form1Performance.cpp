// The main window's performance wiring: F4 and the toggle, computer keys, and mouse glides across the
// on-screen keyboard, checked by the bytes the MIDI port receives.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/Form1.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

// The status line while keyboard play is on.
const QString kPlayHint =
    "To play the musical keys with the computer keyboard, use the top two and bottom two rows of the keyboard.";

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
    QAbstractButton* key(int k) const { return form->findChild<QAbstractButton*>(QString("touch(%1)").arg(k)); }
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
    EXPECT_EQ(form->StatusBar1()->currentMessage(), kPlayHint);
    pressF4();
    EXPECT_FALSE(cmdKeyboard->isChecked());
    EXPECT_FALSE(mnu->isChecked());
    EXPECT_EQ(form->StatusBar1()->currentMessage(), "");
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

// The glide's stop is made for LastKey, which the computer key has taken over: key 26 keeps sounding.
TEST_F(Form1PerformanceTest, AComputerKeyPressedDuringAGlideTakesTheGlidesNextStop) {
    pressF4();
    QTest::mousePress(form.get(), Qt::LeftButton, {}, onKey(26));
    sendKey(QEvent::KeyPress, Qt::Key_Q);
    QTest::mouseMove(form.get(), onKey(28));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, onKey(28));
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x90, 0x26, 0x7F},
                                          {0x90, 0x1D, 0x7F},
                                          {0x80, 0x1D, 0x00},
                                          {0x90, 0x28, 0x7F},
                                          {0x80, 0x28, 0x00}}));
    EXPECT_TRUE(key(26)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), cmdKeyboard);

    port.clear();
    sendKey(QEvent::KeyRelease, Qt::Key_Q);
    EXPECT_EQ(sent(), (std::vector<Bytes>{{0x80, 0x1D, 0x00}}));
}

}  // namespace
}  // namespace keyvora
