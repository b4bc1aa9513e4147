// SPDX-License-Identifier: GPL-3.0-or-later
// Reset Options, the channel and base-note menus on a started window: the bytes of the start-up reset,
// a reset with every control at its default, channel 10 and back, and the base note.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <map>

#include "core/voices/VoiceBrowser.h"
#include "support/MainWindowFixture.h"
#include "support/Transcript.h"
#include "ui/sound/SoundPanel.h"
#include "ui/sound/SoundPlaces.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora::test {
namespace {

using Lines = std::vector<std::string>;

// Joins the parts in the order given; the tests use it to put the fixed head of a reset before the
// messages that vary.
Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// What each successful reset begins with: the device reset, then XG System On, with a pause of 50
// after each. When the device reset fails, the transcript ends after "reset".
const Lines kResetHead{"reset", "pause 50", "F0 43 10 4C 00 00 7E 00 F7", "pause 50"};

// Each test works on the base fixture's started window: it triggers a menu item or moves a
// control, then compares the port's transcript with the expected lines. The transcript holds
// device resets and pauses as well as bytes, so their order is checked too.
class OptionsMenusTest : public testing::MainWindowTest {
  protected:
    // Hands out the lines recorded so far and empties the record, so a second call in the same
    // test shows only what came after the first.
    Lines sent() { return takeTranscript(port); }
    // Returns every checked channel, counted from 0, so a mark left on the old channel shows up as
    // a second number and a lost mark as an empty list.
    std::vector<int> checkedChannels() const {
        std::vector<int> out;
        for (int c = 0; c < 16; ++c)
            if (form->view().controls.menu.Chn[c]->isChecked()) out.push_back(c);
        return out;
    }
    // Base() takes the note itself, 12, 24 or 36, not a position in the menu.
    std::vector<int> checkedBases() const {
        std::vector<int> out;
        for (int n : {12, 24, 36})
            if (form->view().controls.menu.Base(n)->isChecked()) out.push_back(n);
        return out;
    }
    QRadioButton* option(VoiceListIndex list) const {
        return form->view().controls.voices->VoiceOption(list);
    }
};

TEST_F(OptionsMenusTest, StartUpResetSendsXgSystemOnTheMovedControlsAndTheInsList) {
    // Must come before form.reset(), since the handle is read from the form's own state.
    port.close(form->view().state.MidiOutHandle);  // the fixture's window lets go of the device
    form.reset();
    auto fresh = makeForm();
    // Drops the close and whatever making the window recorded, so the transcript below is that of
    // Form_Load alone.
    port.clear();
    fresh->Form_Load();
    // The ten sliders whose design values differ from their defaults, in the reset's order.
    EXPECT_EQ(transcript(port), concat({kResetHead, paced({"F0 43 10 4C 08 00 11 7F F7",  // VariationDry
                                                           "F0 43 10 4C 02 01 58 00 F7",  // VariationReverb
                                                           "F0 43 10 4C 02 01 59 00 F7",  // VariationChorus
                                                           "F0 43 10 4C 08 00 21 00 F7",  // ModulationFMod
                                                           "F0 43 10 4C 08 00 22 00 F7",  // ModulationAMod
                                                           "B0 01 00", "B0 07 64", "B0 5B 28", "B0 5D 00",
                                                           "B0 5E 00", "B0 00 00", "B0 20 00", "C0 00"})}));
    // Every control shows its default, the lists their first entries. The VL sliders are not reset and
    // the portamento sliders only with the portamento switch: they keep the values the window was
    // created with.
    using S = SoundSlider;
    // The values tie in with the bytes above: VariationDry's 7F is 127, and the 28 sent to
    // controller 5B is Reverb's 40.
    const std::map<SoundSlider, int> afterStartUp{
        {S::VelSenseDepth, 64}, {S::VelSenseOffset, 64}, {S::Panpot, 64},          {S::VariationDry, 127},
        {S::Decay, 64},         {S::ModulationAmp, 64},  {S::ModulationPMod, 10},  {S::ModulationFMod, 0},
        {S::ModulationAMod, 0}, {S::PitchInitLev, 64},   {S::PitchAttTime, 64},    {S::PitchRelLev, 64},
        {S::PitchRelTime, 64},  {S::VariationReverb, 0}, {S::VariationChorus, 0},  {S::Transpose, 24},
        {S::VLPressure, 64},    {S::VLEmbrouchure, 64},  {S::VLTonging, 64},       {S::VLScream, 64},
        {S::VLBreath, 64},      {S::VLGrowl, 64},        {S::VLFilterEqDepth, 64}, {S::Modulation, 0},
        {S::PortamentoTime, 5}, {S::Velocity, 100},      {S::Harmonic, 64},        {S::Release, 64},
        {S::Attack, 64},        {S::Bright, 64},         {S::PortamentoCtrl, 5},   {S::Reverb, 40},
        {S::Chorus, 0},         {S::VibRate, 64},        {S::VibDepth, 64},        {S::VibDelay, 64},
        {S::Pitch, 64},         {S::VariationTime, 0},
    };
    // A map keeps one entry for each key, so a slider left out or listed twice makes the count
    // fall short. Any new slider needs a line here.
    ASSERT_EQ(afterStartUp.size(), static_cast<std::size_t>(kSliderCount));
    for (const auto& [id, value] : afterStartUp) {
        // The VL sliders are the only ones expected to be disabled once the window has started.
        const bool vl = std::find(kVlSliders.begin(), kVlSliders.end(), id) != kVlSliders.end();
        EXPECT_EQ(fresh->view().controls.sound->slider(id)->value(), value) << sliderPlace(id).name;
        EXPECT_EQ(fresh->view().controls.sound->slider(id)->isEnabled(), !vl) << sliderPlace(id).name;
    }
    for (const EffectListRow& row : kEffectListRows)
        EXPECT_EQ(fresh->view().controls.sound->effectList(row.id)->currentText(), row.entries[0].caption)
            << kEffectListPlaces[static_cast<std::size_t>(row.id)].name;
    // The Ins list has been filled in as well as chosen: 438 is its number of top-level rows.
    EXPECT_EQ(fresh->view().controls.voices->ListView1()->topLevelItemCount(), 438);
    EXPECT_TRUE(fresh->view().controls.voices->VoiceOption(VoiceListIndex::Ins)->isChecked());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OptionsMenusTest, ResetWithEverythingAtItsDefaultSendsOnlyXgSystemOnAndTheInsList) {
    port.clear();
    form->view().controls.menu.Panic->trigger();
    // The fixture's start has already brought the controls to their defaults, so no slider, switch
    // or list has anything to send. The bank and program messages still go out, because the reset
    // chooses the Ins list each time.
    EXPECT_EQ(sent(), concat({kResetHead, paced({"B0 00 00", "B0 20 00", "C0 00"})}));
}

TEST_F(OptionsMenusTest, ChannelTenChoosesTheDrumListAndChannelTwoGivesTheOthersBack) {
    // Starts from a list other than Ins, so the end of the test can tell a return to Ins from a
    // return to the list used before.
    form->view().voices.browser->VoiceOption_Click(VoiceListIndex::Fx);
    port.clear();
    form->view().controls.menu.Chn[9]->trigger();
    EXPECT_EQ(form->view().state.CurrentChannel, 9);
    EXPECT_EQ(checkedChannels(), std::vector<int>{9});
    // The channel is the low half of the status byte: index 9 turns B0 into B9 and C0 into C9. The
    // drum list's first voice has 7F as its bank's high byte, where the Ins list has 00.
    EXPECT_EQ(sent(), concat({kResetHead, paced({"B9 00 7F", "B9 20 00", "C9 00"})}));
    EXPECT_TRUE(option(VoiceListIndex::Drum)->isChecked());
    EXPECT_TRUE(option(VoiceListIndex::Drum)->isEnabled());
    for (VoiceListIndex list : {VoiceListIndex::Ins, VoiceListIndex::Fx, VoiceListIndex::Vl})
        EXPECT_FALSE(option(list)->isEnabled()) << optionIndex(list);

    // Index 1 is channel 2, hence B1 and C1 below.
    form->view().controls.menu.Chn[1]->trigger();
    EXPECT_EQ(checkedChannels(), std::vector<int>{1});
    EXPECT_EQ(sent(), concat({kResetHead, paced({"B1 00 00", "B1 20 00", "C1 00"})}));
    // Ins, not the Fx list that was chosen before the drum channel.
    EXPECT_TRUE(option(VoiceListIndex::Ins)->isChecked());
    for (VoiceListIndex list : kVoiceLists) EXPECT_TRUE(option(list)->isEnabled()) << optionIndex(list);
}

TEST_F(OptionsMenusTest, ResetWithPortamentoOnReturnsItsSlidersThenSwitchesItOff) {
    form->view().controls.sound->switchButton(SoundSwitch::Portamento)->setChecked(true);
    form->view().controls.sound->slider(SoundSlider::PortamentoTime)->setValue(30);
    form->view().controls.sound->slider(SoundSlider::PortamentoCtrl)->setValue(12);
    port.clear();
    form->view().controls.menu.Panic->trigger();
    // The time goes from 30 to 0 and the control from 12 to 0 while the switch is still on, and
    // only then does 41 switch it off. In the other order the two sliders would be skipped, as the
    // second half of this test shows.
    EXPECT_EQ(sent(), concat({kResetHead,
                              paced({"B0 05 00", "B0 54 00", "B0 41 00", "B0 00 00", "B0 20 00", "C0 00"})}));
    EXPECT_EQ(form->view().controls.sound->switchButton(SoundSwitch::Portamento)->text(), "Portamento Off");

    // With the switch off, the reset leaves the portamento time where it is.
    form->view().controls.sound->slider(SoundSlider::PortamentoTime)->setValue(30);
    // Clears what setting the slider may have sent, so only the reset is compared.
    port.clear();
    form->view().controls.menu.Panic->trigger();
    EXPECT_EQ(form->view().controls.sound->slider(SoundSlider::PortamentoTime)->value(), 30);
    EXPECT_EQ(sent(), concat({kResetHead, paced({"B0 00 00", "B0 20 00", "C0 00"})}));
}

TEST_F(OptionsMenusTest, ResetTurnsTheSwitchesOffAndShowsTheListsFirstEntries) {
    form->view().controls.menu.mnuViewAdvanced->trigger();
    form->show();
    form->activateWindow();
    // The clicks and keys below go to the widgets as a user's would, and the focus check at the
    // end needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    port.clear();
    SoundPanel& sound = *form->view().controls.sound;
    using enum SoundSwitch;
    // The order of the clicks is the order of the first five messages expected below.
    for (SoundSwitch id : {Variation, Portamento, Sustain, Sostenuto, SoftPedal}) {
        QTest::mouseClick(sound.switchButton(id), Qt::LeftButton);
        ASSERT_TRUE(sound.switchButton(id)->isChecked()) << static_cast<int>(id);
    }
    // End jumps straight to the last entry and sends one message. Down moves one entry at a time,
    // so the two presses on the variation list send Delay LR and then Echo.
    QTest::keyClick(sound.effectList(EffectList::RevType), Qt::Key_End);
    QTest::keyClick(sound.effectList(EffectList::ChoType), Qt::Key_Down);
    QTest::keyClick(sound.effectList(EffectList::VarType), Qt::Key_Down);
    QTest::keyClick(sound.effectList(EffectList::VarType), Qt::Key_Down);
    // An ASSERT, because the reset's bytes below follow from this state; taking the transcript
    // here also keeps these lines out of the next comparison.
    ASSERT_EQ(sent(), paced({"F0 43 10 4C 02 01 5A 01 F7", "B0 41 7F", "B0 40 7F", "B0 42 7F", "B0 43 7F",
                             "F0 43 10 4C 02 01 00 13 00 F7",     // Basement
                             "F0 43 10 4C 02 01 20 41 01 F7",     // Chorus 2
                             "F0 43 10 4C 02 01 40 06 00 F7",     // Delay LR
                             "F0 43 10 4C 02 01 40 07 00 F7"}));  // Echo

    form->view().controls.menu.Panic->trigger();
    // The variation off between the chorus and the variation list; the portamento sliders back to 0
    // (from the 5 they were created with) before the portamento itself, then the three pedals; the
    // lists show their first entries without sending them again.
    EXPECT_EQ(sent(), concat({kResetHead,
                              paced({"F0 43 10 4C 02 01 5A 00 F7", "B0 05 00", "B0 54 00", "B0 41 00",
                                     "B0 40 00", "B0 42 00", "B0 43 00", "B0 00 00", "B0 20 00", "C0 00"})}));
    // A switch with the caption it has to show once it is off.
    struct Shown {
        SoundSwitch id;
        const char* caption;
    };
    for (const Shown& s :
         {Shown{Variation, "Off"}, Shown{Portamento, "Portamento Off"}, Shown{Sustain, "Sustain"},
          Shown{Sostenuto, "Sostenuto"}, Shown{SoftPedal, "Soft Pedal"}}) {
        EXPECT_FALSE(sound.switchButton(s.id)->isChecked()) << s.caption;
        EXPECT_EQ(sound.switchButton(s.id)->text(), s.caption);
    }
    EXPECT_EQ(sound.effectList(EffectList::RevType)->currentText(), "Hall 1");
    EXPECT_EQ(sound.effectList(EffectList::ChoType)->currentText(), "Chorus 1");
    EXPECT_EQ(sound.effectList(EffectList::VarType)->currentText(), "Delay LCR");
    // Both sliders go to 0 although nothing here moved them: they stood at 5, and the portamento
    // switch was on when the reset came.
    EXPECT_EQ(sound.slider(SoundSlider::PortamentoTime)->value(), 0);
    EXPECT_EQ(sound.slider(SoundSlider::PortamentoCtrl)->value(), 0);
    // A reset also moves the keyboard focus, which the lists had taken, to the chord control.
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(OptionsMenusTest, BaseNoteSendsNothingAndEveryResetReturnsItToTwelve) {
    port.clear();
    form->view().controls.menu.Base(36)->trigger();
    EXPECT_EQ(form->view().state.BaseNote, 36);
    EXPECT_EQ(checkedBases(), std::vector<int>{36});
    // The base note belongs to the window alone, so choosing it neither resets the device nor
    // sends a message.
    EXPECT_TRUE(sent().empty());
    form->view().controls.menu.Base(36)->trigger();  // the checked item stays checked
    EXPECT_EQ(checkedBases(), std::vector<int>{36});

    form->view().controls.menu.Panic->trigger();
    EXPECT_EQ(form->view().state.BaseNote, 12);
    EXPECT_EQ(checkedBases(), std::vector<int>{12});

    // Set away from 12 again, so that the channel change, which resets too, has something to
    // return.
    form->view().controls.menu.Base(24)->trigger();
    form->view().controls.menu.Chn[3]->trigger();
    EXPECT_EQ(checkedBases(), std::vector<int>{12});
}

TEST_F(OptionsMenusTest, FailedDeviceResetLeavesEverythingAsItWas) {
    form->view().controls.menu.Base(24)->trigger();
    // 20 here and 24 above both differ from what a reset would leave, 64 and 12, so a reset that
    // went on after the failure would show in either.
    form->view().controls.sound->slider(SoundSlider::Panpot)->setValue(20);
    port.failOn(RecordingPort::Call::Reset, midierr::kInvalidHandle);
    // Empties the record only; the failure planned above still happens.
    port.clear();
    form->view().controls.menu.Panic->trigger();
    // The attempt itself is recorded, but no pause and no XG System On may follow it.
    EXPECT_EQ(sent(), Lines{"reset"});
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests only the beginning; the text after the line break is left open.
    EXPECT_EQ(boxes[0].rfind("Error in resetting midi device\r\n", 0), 0u);
    EXPECT_EQ(form->view().state.BaseNote, 24);
    EXPECT_EQ(form->view().controls.sound->slider(SoundSlider::Panpot)->value(), 20);
    // Null means that no override cursor is left, so a busy pointer set for the reset has to be
    // taken back on the failing path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OptionsMenusTest, AResetLeavesTheNormalPointer) {
    form->view().controls.menu.Panic->trigger();
    // The same rule when the reset succeeds: Qt stacks override cursors, so one without its
    // matching restore would remain here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OptionsMenusTest, EveryDeviceOpenResets) {
    port.clear();
    // Choosing a device in the menu opens it, and the full reset follows even though no option has
    // changed. With the controls at their defaults, only the head and the Ins list's first voice
    // are sent.
    form->view().controls.menu.Device[0]->trigger();
    const Lines lines = sent();
    EXPECT_EQ(lines, concat({kResetHead, paced({"B0 00 00", "B0 20 00", "C0 00"})}));
}

}  // namespace
}  // namespace keyvora::test
