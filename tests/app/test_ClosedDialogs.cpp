// SPDX-License-Identifier: GPL-3.0-or-later
// After a box or a dialog of the window closes: nothing of it stays on screen, and the keyboard is back
// at the window, where keyboard play takes it again.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <functional>

#include "support/MainWindowFixture.h"
#include "support/ModalDialog.h"

namespace keyvora::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ClosedDialogTest : public MainWindowTest {
  protected:
    ClosedDialogTest() {
        form->view().adapters.recorderPanel->setDialogs({});  // the recorder's real boxes and file dialog
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::qWait(20);  // the load's 10 ms guard against a second toggle
        typeKey(Qt::Key_F4);
        EXPECT_TRUE(form->view().controls.cmdKeyboard->isChecked());
        port.clear();
    }

    /// A key typed on the keyboard: it goes to the window that has the keyboard, and there to the open
    /// pop-up or else the focused control, as the window delivers it.
    static void typeKey(Qt::Key key, const QString& text = {}) {
        ASSERT_NE(QGuiApplication::focusWindow(), nullptr) << "no window has the keyboard";
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr) target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, key, text, Qt::NoModifier);
    }
    static void typeText(const QString& text) {
        for (QChar c : text) {
            const Qt::Key key = c == '/'   ? Qt::Key_Slash
                                : c == '.' ? Qt::Key_Period
                                : c == '-' ? Qt::Key_Minus
                                : c == '_' ? Qt::Key_Underscore
                                           : static_cast<Qt::Key>(c.toUpper().unicode());
            typeKey(key, c);
        }
    }
    /// Waits until `window` has the keyboard (the window system hands it over a moment after the show).
    static bool waitUntilActive(QWidget* window) {
        for (int i = 0; i < 200 && QApplication::activeWindow() != window; ++i) QTest::qWait(5);
        return QApplication::activeWindow() == window;
    }
    /// Lets the window take back what a closed dialog had.
    static void settle() { QTest::qWait(20); }

    /// Any pop-up still shown.
    static std::vector<QWidget*> shownPopups() {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowType() == Qt::Popup && w->isVisible()) out.push_back(w);
        }
        return out;
    }

    /// The keyboard is at the window and plays: Z sounds its note and stops it.
    void expectTheKeyboardPlays() {
        EXPECT_TRUE(shownPopups().empty());
        EXPECT_EQ(QGuiApplication::focusWindow(), form->windowHandle());
        EXPECT_EQ(QApplication::focusWidget(), form->view().controls.cmdKeyboard);
        port.clear();
        typeKey(Qt::Key_Z, "z");
        EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0x90, 48, 0x7F}, {0x80, 48, 0x00}}));
    }
};

// F3, a path typed into the file name while its completion list is open, Return: the take loads, the
// list goes with the dialog, and the next keys are notes again, not letters added to the file name.
TEST_F(ClosedDialogTest, AFileNameTypedWithItsCompletionListOpenLeavesNoListBehind) {
    ASSERT_TRUE(QDir(folder.path()).mkpath("takes"));
    const QString path = QDir(folder.path()).filePath("takes/take.kyv");
    for (const QString& name : {path, QDir(folder.path()).filePath("takes/tango.kyv")}) {
        QFile take(name);
        ASSERT_TRUE(take.open(QIODevice::WriteOnly));
        take.write("0.1,0.2,24\r\n");
    }

    QLineEdit* fileName = nullptr;
    test::withModalDialog([] { typeKey(Qt::Key_F3); },
                          [&](QWidget* dialog) {
                              ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
                              fileName = dialog->findChild<QLineEdit*>("fileNameEdit");
                              ASSERT_NE(fileName, nullptr);
                              ASSERT_NE(fileName->completer(), nullptr);
                              QAbstractItemView* list = fileName->completer()->popup();
                              ASSERT_TRUE(waitUntilActive(dialog));
                              typeText(path);
                              for (int i = 0; i < 200 && !list->isVisible(); ++i) QTest::qWait(10);
                              ASSERT_TRUE(list->isVisible()) << "the completion list did not open";
                              typeKey(Qt::Key_Return, "\r");
                              EXPECT_FALSE(dialog->isVisible());
                          });
    settle();
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(),
              "File loaded successfuly! Press F6 to play.");
    expectTheKeyboardPlays();
    ASSERT_NE(fileName, nullptr);
    EXPECT_EQ(fileName->text(), path);
}

// Every box and dialog that the window opens, closed with the keyboard: the keyboard comes back.
TEST_F(ClosedDialogTest, TheKeyboardComesBackAfterEveryBoxAndDialog) {
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"\"Nothing to save!\"", [] { typeKey(Qt::Key_F2); }},
        {"the load dialog, cancelled", [] { typeKey(Qt::Key_F3); }},
        {"\"Nothing to export!\"", [] { typeKey(Qt::Key_F7); }},
        {"\"Nothing to export!\" of the audio export", [] { typeKey(Qt::Key_F8); }},
        {"the About box", [this] { form->view().controls.menu.About->trigger(); }},
        {"a message box of the window", [this] { form->showMessage("A message."); }},
    };
    for (const auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        test::withModalDialog(open, [](QWidget* dialog) {
            ASSERT_TRUE(waitUntilActive(dialog));
            typeKey(Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible());
        });
        settle();
        expectTheKeyboardPlays();
    }
}

}  // namespace
}  // namespace keyvora::testing
