// SPDX-License-Identifier: GPL-3.0-or-later
// The two view modes: what moves, what hides, the check marks and the window's size.

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/ClientArea.h"
#include "app/ViewModes.h"
#include "support/MainWindowFixture.h"
#include "ui/look/Twips.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {
namespace {

using testing::MainWindowTest;

// A moved control's place in each layout, as the window is designed (twips).
struct Place {
    // Object name that control() searches for, and the label printed when a check on this control
    // fails. Both rectangles are left, top, width and height in twips, so they must go through
    // twipsRect before being compared with a widget's geometry.
    const char* name;
    TwipsRect simple;
    TwipsRect advanced;
};

// Both layout checks walk this table, so a control added here is tested in both modes. The simple
// left edge of cmdPlay, 750, holds after a return from advanced mode; on first load it is 720,
// which expectSimpleLayout takes as an argument.
const std::vector<Place> kMoved{
    {"ListView1", {90, 90, 11745, 5385}, {1410, 45, 9135, 4590}},
    {"cmdKeyboard", {120, 5520, 9315, 735}, {1440, 4560, 8985, 345}},
    {"VoiceOption(0)", {9570, 5580, 525, 316}, {1410, 5940, 525, 316}},
    {"VoiceOption(3)", {10080, 5580, 465, 315}, {1920, 5940, 465, 315}},
    {"VoiceOption(1)", {10545, 5580, 510, 315}, {2385, 5940, 510, 315}},
    {"VoiceOption(2)", {11040, 5580, 690, 315}, {2880, 5940, 690, 315}},
    {"Preset", {9500, 6000, 2265, 225}, {225, 435, 945, 225}},
    {"cmdRecord", {80, 6960, 600, 345}, {3100, 6300, 600, 500}},
    {"cmdPlay", {750, 6960, 585, 345}, {2630, 6300, 465, 500}},
};

// Checks for one complete layout each, run against the window the base fixture provides. A test
// drives the window, then calls expectSimpleLayout or expectAdvancedLayout, which compare
// positions, hidden parts, check marks, window size and the stored mode together.
class ViewModesTest : public MainWindowTest {
  protected:
    // Searches by object name at any depth below the client area, so it doesn't matter which panel
    // holds the control. The geometry callers then read is relative to that control's own parent.
    QWidget* control(const char* name) const {
        auto* widget = form->view().controls.client->findChild<QWidget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAction* simpleItem() const { return form->view().controls.menu.mnuViewSimple; }
    QAction* advancedItem() const { return form->view().controls.menu.mnuViewAdvanced; }

    // playLeft is the expected left edge of cmdPlay in twips: 720 after loading, 750 once the
    // window has been to advanced mode and back.
    void expectSimpleLayout(int playLeft) const {
        for (const Place& place : kMoved) {
            // A copy, so replacing the left edge for cmdPlay leaves the shared table as it was for
            // later checks.
            TwipsRect expected = place.simple;
            if (std::string(place.name) == "cmdPlay") expected.left = playLeft;
            EXPECT_EQ(control(place.name)->geometry(), twipsRect(expected)) << place.name;
        }
        // isHidden reads the widget's own hidden flag, so the result doesn't depend on the window
        // being on screen as isVisible would.
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(form->view().controls.picHider[i]->isHidden()) << i;
        EXPECT_FALSE(form->view().controls.cmdSwitchMode->isHidden());
        // The button is a child of the first hider, so the position checked next is relative to
        // that hider and not to the client area.
        EXPECT_EQ(form->view().controls.cmdSwitchMode->parentWidget(), form->view().controls.picHider[0]);
        EXPECT_EQ(form->view().controls.cmdSwitchMode->geometry(), twipsRect(100, 6360, 1215, 495));
        expectKeysTop(6360);
        expectClientHeight(7680);
        EXPECT_TRUE(simpleItem()->isChecked());
        EXPECT_FALSE(advancedItem()->isChecked());
        EXPECT_EQ(form->view().state.ViewMode, "simple");
    }

    void expectAdvancedLayout() const {
        for (const Place& place : kMoved) {
            EXPECT_EQ(control(place.name)->geometry(), twipsRect(place.advanced)) << place.name;
        }
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(form->view().controls.picHider[i]->isHidden()) << i;
        // A hidden parent doesn't make isHidden true for its child, so this needs the button to be
        // hidden itself, not just the hider around it.
        EXPECT_TRUE(form->view().controls.cmdSwitchMode->isHidden());
        expectKeysTop(6840);
        expectClientHeight(8220);
        EXPECT_FALSE(simpleItem()->isChecked());
        EXPECT_TRUE(advancedItem()->isChecked());
        EXPECT_EQ(form->view().state.ViewMode, "advanced");
    }

    void expectKeysTop(int topTwips) const {
        for (int k = 0; k < 73; ++k) {
            // ASSERT leaves this helper at the first misplaced key instead of reporting up to 73
            // of them; the calling check still carries on.
            ASSERT_EQ(form->view().controls.keyboard->touch(k)->y(), px(topTwips)) << "key " << k;
            // Every key ends above the status bar.
            EXPECT_LE(form->view().controls.keyboard->touch(k)->geometry().bottom(),
                      form->view().controls.StatusBar1->y())
                << "key " << k;
        }
    }

    // Takes the full client height, status bar included: 7680 twips in simple mode and 8220 in
    // advanced.
    void expectClientHeight(int heightTwips) const {
        EXPECT_EQ(form->view().controls.client->size(), QSize(px(11925), px(heightTwips)));
        // Both heights are converted before subtracting, so the bar's lower edge meets the
        // client's lower edge exactly, however px rounds.
        EXPECT_EQ(form->view().controls.StatusBar1->geometry(),
                  QRect(0, px(heightTwips) - px(255), px(11925), px(255)));
        // Fixed size in each mode: the window cannot be resized.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
        // Equal limits alone would not show that the window has taken its new size.
        EXPECT_EQ(form->size(), form->minimumSize());
    }
};

TEST_F(ViewModesTest, TheWindowLoadsInSimpleModeWithPlayAt720) { expectSimpleLayout(720); }

TEST_F(ViewModesTest, SwitchButtonGoesToAdvancedAndTheModeMenuComesBackWithPlayAt750) {
    // Must be read before the click, since the switch changes the height.
    const int simpleHeight = form->height();
    form->view().controls.cmdSwitchMode->click();
    expectAdvancedLayout();
    // The window grows by exactly the 540 twips the client area gains.
    EXPECT_EQ(form->height() - simpleHeight, px(8220) - px(7680));
    EXPECT_EQ(form->width(), px(11925));

    simpleItem()->trigger();
    expectSimpleLayout(750);

    advancedItem()->trigger();
    expectAdvancedLayout();
}

TEST_F(ViewModesTest, TheCurrentModesMenuItemDoesNothing) {
    simpleItem()->trigger();
    // Play still at 720 shows that no layout was applied: a real switch to simple mode would have
    // put it at 750.
    expectSimpleLayout(720);

    advancedItem()->trigger();
    // The second trigger arrives when advanced is already current; it must neither go back to
    // simple nor clear the item's check mark.
    advancedItem()->trigger();
    expectAdvancedLayout();
}

TEST_F(ViewModesTest, AnUnknownModeChangesNothing) {
    // Written straight into the state, so SwitchMode meets a value that is neither simple nor
    // advanced. The word, the check marks and the first hider must all stay as they were.
    form->view().state.ViewMode = "compact";
    form->view().controls.viewModes->SwitchMode();
    EXPECT_EQ(form->view().state.ViewMode, "compact");
    EXPECT_TRUE(simpleItem()->isChecked());
    EXPECT_FALSE(advancedItem()->isChecked());
    EXPECT_FALSE(form->view().controls.picHider[0]->isHidden());
}

TEST_F(ViewModesTest, SwitchingChangesNothingButTheLayout) {
    // These settings are made before the round trip, so the same reads afterwards would reveal a
    // panel that was reset or rebuilt.
    form->view().controls.sound->slider(SoundSlider::Panpot)->setValue(12);
    form->view().controls.sound->switchButton(SoundSwitch::Sustain)->setChecked(true);
    form->view().controls.chord->setCurrentRow(5);
    form->view().controls.voices->VoiceOption(VoiceListIndex::Fx)->setChecked(true);
    form->view().adapters.recorderPanel->cmdRecord()->setChecked(true);
    form->view().controls.StatusBar1->showMessage("Recording: 3.27 seconds elapsed.");
    form->view().controls.cmdKeyboard->setEnabled(false);
    // Drops whatever the setup above sent, so an event found later can only come from switching
    // modes.
    port.clear();

    form->view().controls.cmdSwitchMode->click();
    simpleItem()->trigger();

    EXPECT_TRUE(port.events().empty());
    EXPECT_EQ(form->view().controls.sound->slider(SoundSlider::Panpot)->value(), 12);
    EXPECT_TRUE(form->view().controls.sound->switchButton(SoundSwitch::Sustain)->isChecked());
    EXPECT_EQ(form->view().controls.chord->currentRow(), 5);
    EXPECT_TRUE(form->view().controls.voices->VoiceOption(VoiceListIndex::Fx)->isChecked());
    EXPECT_TRUE(form->view().adapters.recorderPanel->cmdRecord()->isChecked());
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(), "Recording: 3.27 seconds elapsed.");
    EXPECT_FALSE(form->view().controls.cmdKeyboard->isEnabled());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ViewModesTest, TheRecordingSheetsStayBehindTheVoiceListInBothModes) {
    for (int round = 0; round < 2; ++round) {
        QTreeWidget* list = form->view().controls.voices->ListView1();
        // The casts give the braced list a single element type, so one loop can serve both sheets.
        for (QWidget* sheet : {static_cast<QWidget*>(form->view().adapters.recorderPanel->RecSheetStart()),
                               static_cast<QWidget*>(form->view().adapters.recorderPanel->RecSheetEnd())}) {
            EXPECT_TRUE(list->geometry().contains(sheet->geometry())) << sheet->objectName().toStdString();
            // childAt returns the topmost child at that point, which may be a widget inside the
            // list, such as its viewport; hence a descendant of the list counts as well.
            QWidget* hit = form->view().controls.client->childAt(sheet->geometry().center());
            EXPECT_TRUE(hit == list || list->isAncestorOf(hit)) << sheet->objectName().toStdString();
        }
        // Round 0 checks the simple mode the window loads in, round 1 the advanced one; the last
        // call switches back.
        form->view().controls.viewModes->SwitchMode();
    }
}

}  // namespace
}  // namespace keyvora
