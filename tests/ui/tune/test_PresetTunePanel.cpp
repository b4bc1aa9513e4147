// SPDX-License-Identifier: GPL-3.0-or-later
// The preset tune on a started window: the "Preset Song" toggle starts Timer2, which plays the tune's
// steps, and locks the device, base-note and channel menus and the chord list until it is raised again.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "support/MainWindowFixture.h"
#include "support/Transcript.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/tune/PresetTunePanel.h"

namespace keyvora::test {
namespace {

using Lines = std::vector<std::string>;

class PresetTunePanelTest : public testing::MainWindowTest {
  protected:
    // Taking the transcript also empties it, so two calls in a row return just what was sent
    // between them.
    Lines sent() { return takeTranscript(port); }
};

// Timer2's step is called by hand here, so the test checks the locks and the first step without
// waiting for a tick.
TEST_F(PresetTunePanelTest, ThePresetTuneLocksTheMenusAndTheChordListAndNoResetStopsIt) {
    // A row other than 0 is chosen first, so that the jump to row 0 below can be seen.
    form->view().controls.chord->setCurrentRow(6);
    form->view().controls.Preset->setChecked(true);
    const MainMenu& m = form->view().controls.menu;
    EXPECT_FALSE(m.MIDI_Device->menuAction()->isEnabled());
    EXPECT_FALSE(m.Base_Note->menuAction()->isEnabled());
    EXPECT_FALSE(m.Sel_Channel->menuAction()->isEnabled());
    EXPECT_EQ(form->view().controls.chord->currentRow(), 0);
    EXPECT_FALSE(form->view().controls.chord->isEnabled());
    QTimer* timer = form->view().adapters.presetTunePanel->Timer2();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 700);

    port.clear();
    // The notes are key plus base note: 51 + 12 = 63, which is 3F. The note-off before it is for
    // 0C, or 12, the base note itself. The step also sets the wait for the next one, so the
    // interval goes from 700 to 1400.
    form->view().voices.tune->Timer2_Timer();  // step 0: key 51 at base note 12
    EXPECT_EQ(sent(), (Lines{"80 0C 00", "90 3F 7F"}));
    EXPECT_TRUE(form->view().controls.keyboard->isDown(51));
    EXPECT_EQ(timer->interval(), 1400);

    // Panic leaves the tune running: the toggle stays down, the chord list stays locked and the
    // timer stays active. Raising the toggle is what undoes the locks.
    m.Panic->trigger();
    EXPECT_TRUE(form->view().controls.Preset->isChecked());
    EXPECT_FALSE(form->view().controls.chord->isEnabled());

    EXPECT_TRUE(timer->isActive());
    form->view().controls.Preset->setChecked(false);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(m.MIDI_Device->menuAction()->isEnabled());
    EXPECT_TRUE(m.Base_Note->menuAction()->isEnabled());
    EXPECT_TRUE(m.Sel_Channel->menuAction()->isEnabled());
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
    EXPECT_EQ(form->view().controls.chord->currentRow(), 0);  // the earlier chord is not brought back
}

// The same toggle, this time through real clicks and real ticks. The window must be active before
// the mouse is used.
TEST_F(PresetTunePanelTest, TheMouseStartsTheTuneTimer2PlaysItsFirstNoteAndTheMouseStopsIt) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const MainMenu& m = form->view().controls.menu;
    QTimer* timer = form->view().adapters.presetTunePanel->Timer2();
    port.clear();
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    ASSERT_TRUE(form->view().controls.Preset->isChecked());
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(m.MIDI_Device->menuAction()->isEnabled());
    EXPECT_EQ(sent(), Lines{}) << "the first step plays one interval later";

    // Timer2 itself runs the tune: step 0 is key 51 at base note 12.
    QSignalSpy ticks(timer, &QTimer::timeout);
    // The wait runs the event loop and returns after the timeout has been delivered, by which time
    // the step has sent its notes. Five seconds is only an upper limit, well above the 700 ms
    // interval.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(sent(), (Lines{"80 0C 00", "90 3F 7F"}));
    EXPECT_TRUE(form->view().controls.keyboard->isDown(51));

    // Stopping in the middle of a note has to release it: 3F is the note that step 0 started, and
    // key 51 comes up on the drawn keyboard as well.
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    EXPECT_FALSE(form->view().controls.Preset->isChecked());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(sent(), Lines{"80 3F 00"}) << "the sounding note stops";
    EXPECT_FALSE(form->view().controls.keyboard->isDown(51));
    EXPECT_TRUE(m.MIDI_Device->menuAction()->isEnabled());
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
}

}  // namespace
}  // namespace keyvora::test
