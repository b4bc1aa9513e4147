// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: its texts, its buttons and System Info where no tool can be found.

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/frmAbout.h"
#include "ui/look/Twips.h"

namespace keyvora {
namespace {

// Gives each test a new About box whose message box hook is replaced, so a message lands in boxes
// as text instead of opening a dialog that would wait for a user.
class AboutBoxTest : public ::testing::Test {
  protected:
    AboutBoxTest() {
        about.sysInfoPlatform().messageBox = [this](const QString& text) { boxes.push_back(text); };
    }
    frmAbout about;
    std::vector<QString> boxes;
};

TEST_F(AboutBoxTest, ShowsTitleVersionAndDescription) {
    EXPECT_EQ(about.windowTitle(), "About Keyvora");
    EXPECT_EQ(about.lblTitle()->text(), "Keyvora");
    EXPECT_EQ(about.lblVersion()->text(), "Version 2.5.0");
    EXPECT_EQ(
        about.lblDescription()->text(),
        "Quorbex Keyvora is a powerful simulation of a piano. Apart from a regular piano, the program also "
        "contains over 600 other instruments and variations you can play with! You can use the mouse to play "
        "the piano or even use your computer keys. ");
    EXPECT_EQ(about.lblDisclaimer()->text(),
              "Keyvora is free software under the GNU General Public License, version 3 or later "
              "(GPL-3.0-or-later). It comes with ABSOLUTELY NO WARRANTY.");
    EXPECT_EQ(about.lblDisclaimer()->geometry(), twipsRect(255, 2625, 3870, 825));
    EXPECT_TRUE(about.lblDisclaimer()->wordWrap());
    // A null pixmap would mean the icon's image was not loaded, which the geometry check alone
    // would miss.
    EXPECT_FALSE(about.picIcon()->pixmap().isNull());
    EXPECT_EQ(about.picIcon()->geometry(), twipsRect(240, 240, 480, 480));
    EXPECT_EQ(about.lblTitle()->geometry(), twipsRect(1050, 240, 3885, 480));
    EXPECT_EQ(about.lblVersion()->geometry(), twipsRect(1050, 780, 3885, 225));
    EXPECT_EQ(about.lblDescription()->geometry(), twipsRect(1050, 1125, 3885, 1170));
}

TEST_F(AboutBoxTest, IsAFixedDialogWithOkFirstAndDefault) {
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(about.minimumSize(), QSize(px(5730), px(3900)));
    EXPECT_EQ(about.maximumSize(), about.minimumSize());
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(about.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(about.cmdOK()->text(), "OK");
    EXPECT_TRUE(about.cmdOK()->isDefault());
    EXPECT_EQ(about.cmdOK()->geometry(), twipsRect(4245, 2625, 1260, 345));
    EXPECT_EQ(about.cmdSysInfo()->text(), "&System Info...");
    EXPECT_EQ(about.cmdSysInfo()->geometry(), twipsRect(4260, 3075, 1245, 345));
    // Tab order: focus moves from OK to System Info.
    EXPECT_EQ(about.cmdOK()->nextInFocusChain(), about.cmdSysInfo());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // Read only after the window is exposed, because a dialog settles its initial focus while
    // being shown.
    EXPECT_EQ(about.focusWidget(), about.cmdOK());
}

// Adds a key as parameter to the About box fixture, so one test body runs once for each key.
class AboutKeyTest : public AboutBoxTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(AboutKeyTest, TheKeyPressesOkAndClosesTheBox) {
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // The spy must exist before the key is sent. A plain QDialog closes on Escape without clicking
    // a button, so a count of 1 shows that the key went through OK.
    QSignalSpy pressed(about.cmdOK(), &QPushButton::clicked);
    QTest::keyClick(&about, GetParam());
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_FALSE(about.isVisible());
}

// The generator names each case after its key, such as Esc or Return, so a failure shows which key
// was sent.
INSTANTIATE_TEST_SUITE_P(Keys, AboutKeyTest, ::testing::Values(Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter),
                         [](const auto& info) { return QKeySequence(info.param).toString().toStdString(); });

TEST_F(AboutBoxTest, SystemInfoWithoutTheToolSaysItIsUnavailableAndStaysOpen) {
    // Shown first, so that the visibility check at the end can tell whether the click closed the
    // box.
    about.show();
    about.cmdSysInfo()->click();
    // Comparing the whole list fails on a missing message and also on a second one.
    EXPECT_EQ(boxes, std::vector<QString>{"System Information Is Unavailable At This Time"});
    EXPECT_TRUE(about.isVisible());
}

}  // namespace
}  // namespace keyvora
