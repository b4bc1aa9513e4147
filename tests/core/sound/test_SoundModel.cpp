// SPDX-License-Identifier: GPL-3.0-or-later
// The sound controls' messages and captions: every slider of the system-exclusive and control-change
// families, label clicks, the switches with the portamento order, the effect-type lists and the VL
// sliders' set-up.

#include <gtest/gtest.h>

#include "support/SoundRig.h"

namespace keyvora::test {
namespace {

using Strings = std::vector<std::string>;
using S = SoundSlider;

/// Each message followed by its 50 ms pause.
Strings paced(const Strings& messages) {
    // Builds the form in which stream() reports the port's traffic, so a comparison checks the
    // pauses and their places as well as the bytes. A five-message vibrato sequence becomes ten
    // entries.
    Strings out;
    for (const auto& m : messages) {
        out.push_back(m);
        out.push_back("pause 50");
    }
    return out;
}

// Each test gets a fresh rig, so sliders start at their initial values, nothing has been sent and
// captions are plain.
class SoundModelTest : public ::testing::Test, public SoundRig {
  protected:
    /// Moves a slider to value as a committed change, starting from a different value, and records what
    /// that change alone sent.
    void commit(SoundSlider id, int value) {
        // Assigning the value a slider already holds does nothing, so the slider is moved away
        // first: to 1 when the target is 0, otherwise to 0. A slider at 64 asked for 64 goes to 0
        // and then back to 64.
        if (sound.value(id) == value) sound.setValue(id, value == 0 ? 1 : 0);
        // Must come after the preparatory move, whose messages would otherwise be counted with
        // those of the change under test.
        port.clear();
        // No event count can be -1, so the value stays recognisable if the caption is never
        // written.
        eventsAtCaption = -1;
        // The handler stays installed after commit returns, so later captions of the same slider
        // update the count too. Captions of other sliders are ignored.
        controls.onCaption = [this, id](SoundSlider captioned) {
            if (captioned == id) eventsAtCaption = static_cast<int>(port.events().size());
        };
        sound.setValue(id, value);
    }

    // The number of port events recorded when the committed slider's caption was last written.
    // Equal to the final count, it shows that sending was finished by then.
    int eventsAtCaption = -1;
};

struct SliderCase {
    SoundSlider id;
    int channel;
    int value;
    // Message bytes only; paced() adds the pauses when the test compares.
    Strings messages;
    // Centred sliders show value - 64, so 80 reads 16 and 0 reads -64, while others show the value
    // itself. Panpot 0 is the exception and reads Rnd, and Transpose counts from 24.
    const char* caption;
};

TEST_F(SoundModelTest, EverySliderSendsItsMessageThenShowsItsCaption) {
    // The data byte is the slider's value in hex, such as 100 as 64, except for Transpose, which
    // adds 40: 0 gives 28 hex, 24 gives 40 hex and 48 gives 58 hex. Channels count from 0, so
    // channel 9 appears as 09 in a part address and as B9 in a control change.
    const std::vector<SliderCase> cases{
        // XG part parameters: the middle address byte is the current channel.
        {S::Panpot, 0, 0, {"F0 43 10 4C 08 00 0E 00 F7"}, "Panpot = Rnd"},
        {S::Panpot, 0, 1, {"F0 43 10 4C 08 00 0E 01 F7"}, "Panpot = -63"},
        {S::Panpot, 0, 64, {"F0 43 10 4C 08 00 0E 40 F7"}, "Panpot = 0"},
        {S::Panpot, 0, 127, {"F0 43 10 4C 08 00 0E 7F F7"}, "Panpot = 63"},
        {S::Decay, 9, 80, {"F0 43 10 4C 08 09 1B 50 F7"}, "Decay = 16"},
        {S::VelSenseDepth, 3, 100, {"F0 43 10 4C 08 03 0C 64 F7"}, "Vel Depth = 36"},
        {S::VelSenseOffset, 15, 0, {"F0 43 10 4C 08 0F 0D 00 F7"}, "Vel Offset = -64"},
        {S::VariationDry, 1, 127, {"F0 43 10 4C 08 01 11 7F F7"}, "Dry = 127"},
        {S::ModulationAmp, 2, 70, {"F0 43 10 4C 08 02 1F 46 F7"}, "Amp Ctrl = 6"},
        {S::ModulationPMod, 0, 20, {"F0 43 10 4C 08 00 20 14 F7"}, "Pitch Depth = 20"},
        {S::ModulationFMod, 4, 0, {"F0 43 10 4C 08 04 21 00 F7"}, "LPF Depth = 0"},
        {S::ModulationAMod, 5, 99, {"F0 43 10 4C 08 05 22 63 F7"}, "Amp Depth = 99"},
        {S::PitchInitLev, 6, 1, {"F0 43 10 4C 08 06 69 01 F7"}, "Initial Level = -63"},
        {S::PitchAttTime, 7, 127, {"F0 43 10 4C 08 07 6A 7F F7"}, "Attack Time = 63"},
        {S::PitchRelLev, 8, 65, {"F0 43 10 4C 08 08 6B 41 F7"}, "Release Level = 1"},
        {S::PitchRelTime, 10, 30, {"F0 43 10 4C 08 0A 6C 1E F7"}, "Release Time = -34"},
        // Effect-block and system parameters do not depend on the channel.
        {S::VariationReverb, 5, 100, {"F0 43 10 4C 02 01 58 64 F7"}, "Send To Rvrb = 100"},
        {S::VariationChorus, 9, 0, {"F0 43 10 4C 02 01 59 00 F7"}, "Send To Chrs = 0"},
        {S::Transpose, 4, 0, {"F0 43 10 4C 00 00 06 28 F7"}, "Transpose = -24"},
        {S::Transpose, 0, 48, {"F0 43 10 4C 00 00 06 58 F7"}, "Transpose = 24"},
        {S::Transpose, 0, 24, {"F0 43 10 4C 00 00 06 40 F7"}, "Transpose = 0"},
        // The VL plug-in: fixed addresses whatever the channel.
        {S::VLPressure, 3, 80, {"F0 43 10 4C 09 00 04 50 F7"}, "Pressure = 16"},
        {S::VLEmbrouchure, 3, 0, {"F0 43 10 4C 09 00 06 00 F7"}, "Embrouchure = -64"},
        {S::VLTonging, 3, 127, {"F0 43 10 4C 09 00 08 7F F7"}, "Tonging = 63"},
        {S::VLScream, 3, 63, {"F0 43 10 4C 09 00 0A 3F F7"}, "Scream = -1"},
        {S::VLBreath, 3, 100, {"F0 43 10 4C 09 00 0C 64 F7"}, "Breath = 36"},
        {S::VLGrowl, 3, 1, {"F0 43 10 4C 09 00 0E 01 F7"}, "Growl = -63"},
        {S::VLFilterEqDepth, 3, 90, {"F0 43 10 4C 08 00 71 5A F7"}, "VL Eq Depth = 26"},
        // Control changes on the current channel.
        {S::Modulation, 2, 127, {"B2 01 7F"}, "Modulation = 127"},
        {S::PortamentoTime, 2, 30, {"B2 05 1E"}, "Porta.Time = 30"},
        {S::Velocity, 2, 100, {"B2 07 64"}, "Volume = 100"},
        {S::Harmonic, 2, 0, {"B2 47 00"}, "Harmonic = -64"},
        {S::Release, 2, 90, {"B2 48 5A"}, "Release = 26"},
        {S::Attack, 2, 40, {"B2 49 28"}, "Attack = -24"},
        {S::Bright, 2, 127, {"B2 4A 7F"}, "Bright = 63"},
        {S::PortamentoCtrl, 2, 60, {"B2 54 3C"}, "Porta.Ctrl = 60"},
        {S::Reverb, 2, 40, {"B2 5B 28"}, "Reverb = 40"},
        {S::Chorus, 2, 0, {"B2 5D 00"}, "Chorus = 0"},
        {S::VariationTime, 0, 127, {"B0 5E 7F"}, "Level = 127"},
        {S::VariationTime, 9, 0, {"B9 5E 00"}, "Level = 0"},
        // Vibrato: a parameter-number sequence closed with the null registered parameter.
        {S::VibDepth,
         0,
         80,
         {"B0 63 01", "B0 62 09", "B0 06 50", "B0 65 7F", "B0 64 7F"},
         "Vibrato Depth = 16"},
        {S::VibRate,
         2,
         0,
         {"B2 63 01", "B2 62 08", "B2 06 00", "B2 65 7F", "B2 64 7F"},
         "Vibrato Rate = -64"},
        {S::VibDelay,
         15,
         127,
         {"BF 63 01", "BF 62 0A", "BF 06 7F", "BF 65 7F", "BF 64 7F"},
         "Vibrato Delay = 63"},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(std::string(sliderRow(c.id).caption) + " = " + std::to_string(c.value));
        // Set before the commit because the channel is taken from the state at the time of
        // sending, not passed with the value.
        state.CurrentChannel = static_cast<std::int16_t>(c.channel);
        commit(c.id, c.value);
        EXPECT_EQ(stream(), paced(c.messages));
        EXPECT_EQ(controls.caption(c.id), c.caption);
        // The caption is written once everything has gone out, pauses included.
        EXPECT_EQ(eventsAtCaption, static_cast<int>(port.events().size()));
        // Moving a slider leaves the focus where it is, unlike a switch or an effect list, which
        // hands it back once per change.
        EXPECT_EQ(controls.focusHandBacks, 0);
    }
}

TEST_F(SoundModelTest, AssigningTheValueASliderHoldsDoesNothing) {
    for (const SliderRow& row : kSliderRows) {
        // A change would have replaced the plain caption with one that ends in the value, so the
        // plain text below shows that the assignment was ignored. The port is checked once after
        // the loop, for all rows together.
        sound.setValue(row.id, row.initial);
        EXPECT_EQ(controls.caption(row.id), row.caption);
    }
    EXPECT_TRUE(port.events().empty());
}

TEST_F(SoundModelTest, ASendFailureIsReportedAndTheCaptionStillChanges) {
    // Panpot travels as a system-exclusive message, which goes out through the long-message call,
    // so this is the call that has to fail.
    port.failOn(RecordingPort::Call::Long, midierr::kError);
    commit(S::Panpot, 30);
    // Panpot does not start at 30, so commit makes a single move, and its one failed message gives
    // exactly one box.
    ASSERT_EQ(boxes.size(), 1u);
    // Finding the text at position 0 is a prefix test; whatever follows the line break is left
    // open and printed if the check fails.
    EXPECT_EQ(boxes[0].rfind("Error in sending long message\r\n", 0), 0u) << boxes[0];
    EXPECT_EQ(controls.caption(S::Panpot), "Panpot = -34");
}

// The window is told of a change once, when it is complete: a screen reader that reads the caption on
// being told never hears the caption from before the change.
TEST_F(SoundModelTest, TheWindowIsToldOfEachChangeOnceWithItsNewCaption) {
    struct Change {
        SoundSlider id;
        int value;
        const char* caption;
    };
    for (const Change& c :
         {Change{S::Panpot, 30, "Panpot = -34"}, Change{S::Velocity, 90, "Volume = 90"},
          Change{S::VibRate, 70, "Vibrato Rate = 6"}, Change{S::Transpose, 30, "Transpose = 6"},
          Change{S::VariationTime, 0, "Level = 0"}}) {
        SCOPED_TRACE(c.caption);
        // Resets the counters of all sliders, so that each case counts its own change alone.
        controls.told = {};
        // Calls setValue directly, because commit may add a preparatory move, which would be told
        // to the window as well and spoil the count of one.
        sound.setValue(c.id, c.value);
        EXPECT_EQ(controls.told[static_cast<std::size_t>(c.id)], 1);
        EXPECT_EQ(controls.caption(c.id), c.caption);
    }

    struct Switch {
        SoundSwitch id;
        const char* caption;
    };
    // Covers the three ways a switch treats its caption: Variation changes to On, Portamento adds
    // On to its name, and Sustain keeps its text but is still told once.
    for (const Switch& s :
         {Switch{SoundSwitch::Variation, "On"}, Switch{SoundSwitch::Portamento, "Portamento On"},
          Switch{SoundSwitch::Sustain, "Sustain"}}) {
        SCOPED_TRACE(s.caption);
        controls.switchTold = {};
        sound.setOn(s.id, true);
        EXPECT_EQ(controls.switchTold[static_cast<std::size_t>(s.id)], 1);
        EXPECT_EQ(controls.caption(s.id), s.caption);
    }

    // Leaving the VL list disables each VL slider and gives it its plain caption: one change, told once.
    for (SoundSlider id : kVlSliders) sound.setValue(id, 70);
    // The moves to 70 were told too, so the counters are cleared before the sliders are disabled.
    controls.told = {};
    sound.disableVlSliders();
    for (SoundSlider id : kVlSliders) EXPECT_EQ(controls.told[static_cast<std::size_t>(id)], 1);
    EXPECT_EQ(controls.caption(S::VLGrowl), "Growl");
}

struct LabelCase {
    SoundSlider id;
    // Differs from the default in each case, since a click on a slider already at its default
    // would send nothing.
    int before;
    int restored;      ///< the slider's default
    Strings messages;  ///< sent by the click
    const char* caption;
};

TEST_F(SoundModelTest, ALabelClickRestoresTheDefault) {
    // The click sends what a move to the default would: Transpose returns to 24 and sends 24 + 40
    // = 64, which is 40 hex, and a vibrato slider sends its whole five-message sequence again.
    const std::vector<LabelCase> cases{
        {S::VariationDry, 5, 127, {"F0 43 10 4C 08 00 11 7F F7"}, "Dry = 127"},
        {S::Transpose, 30, 24, {"F0 43 10 4C 00 00 06 40 F7"}, "Transpose = 0"},
        {S::Velocity, 127, 100, {"B0 07 64"}, "Volume = 100"},
        {S::Reverb, 5, 40, {"B0 5B 28"}, "Reverb = 40"},
        {S::ModulationFMod, 5, 0, {"F0 43 10 4C 08 00 21 00 F7"}, "LPF Depth = 0"},
        {S::VariationTime, 5, 0, {"B0 5E 00"}, "Level = 0"},
        {S::VibRate,
         20,
         64,
         {"B0 63 01", "B0 62 08", "B0 06 40", "B0 65 7F", "B0 64 7F"},
         "Vibrato Rate = 0"},
        // The portamento sliders go back to 0, the VL sliders to their centre.
        {S::PortamentoTime, 5, 0, {"B0 05 00"}, "Porta.Time = 0"},
        {S::PortamentoCtrl, 90, 0, {"B0 54 00"}, "Porta.Ctrl = 0"},
        {S::VLPressure, 0, 64, {"F0 43 10 4C 09 00 04 40 F7"}, "Pressure = 0"},
        {S::VLEmbrouchure, 127, 64, {"F0 43 10 4C 09 00 06 40 F7"}, "Embrouchure = 0"},
        {S::VLTonging, 63, 64, {"F0 43 10 4C 09 00 08 40 F7"}, "Tonging = 0"},
        {S::VLScream, 65, 64, {"F0 43 10 4C 09 00 0A 40 F7"}, "Scream = 0"},
        {S::VLBreath, 10, 64, {"F0 43 10 4C 09 00 0C 40 F7"}, "Breath = 0"},
        {S::VLGrowl, 100, 64, {"F0 43 10 4C 09 00 0E 40 F7"}, "Growl = 0"},
        {S::VLFilterEqDepth, 30, 64, {"F0 43 10 4C 08 00 71 40 F7"}, "VL Eq Depth = 0"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(sliderRow(c.id).caption);
        commit(c.id, c.before);
        // Removes the messages of the move to the starting value, leaving only those of the click.
        port.clear();
        sound.restoreDefault(c.id);
        EXPECT_EQ(sound.value(c.id), c.restored);
        EXPECT_EQ(stream(), paced(c.messages));
        EXPECT_EQ(controls.caption(c.id), c.caption);
    }
}

TEST_F(SoundModelTest, ALabelClickAtTheDefaultSendsNothingAndKeepsTheCaption) {
    // None of these has been moved, so each stands at its default. Pitch is among them because its
    // glide is idle, and a click at the centre must not start one.
    for (SoundSlider id : {S::Panpot, S::ModulationPMod, S::Transpose, S::VLPressure, S::Pitch}) {
        sound.restoreDefault(id);
        EXPECT_EQ(controls.caption(id), sliderRow(id).caption);
    }
    // The slider now stands at its default but shows its value. The click must not turn that
    // caption back into the plain one.
    commit(S::Velocity, 100);
    port.clear();
    sound.restoreDefault(S::Velocity);
    EXPECT_EQ(controls.caption(S::Velocity), "Volume = 100");
    EXPECT_TRUE(port.events().empty());
}

TEST_F(SoundModelTest, ALabelClickOnADisabledVlSliderDoesNothing) {
    // 80 is away from the default of 64, so the click would have something to restore if the
    // slider were enabled.
    commit(S::VLPressure, 80);
    sound.disableVlSliders();
    port.clear();
    sound.restoreDefault(S::VLPressure);
    EXPECT_EQ(sound.value(S::VLPressure), 80);
    // Disabling took the value out of the caption but not out of the slider, so the plain text
    // here goes with a value that is still 80.
    EXPECT_EQ(controls.caption(S::VLPressure), "Pressure");
    EXPECT_TRUE(port.events().empty());
}

TEST_F(SoundModelTest, TheVlListEnablesTheVlSlidersAndSetsThemTo64InOrder) {
    // The sliders are moved in the order growl, pressure, EQ depth, which differs from the order
    // expected below. The messages therefore follow the order of the set-up, not that of the
    // earlier moves.
    commit(S::VLGrowl, 10);
    commit(S::VLPressure, 100);
    commit(S::VLFilterEqDepth, 0);
    sound.disableVlSliders();
    for (SoundSlider id : kVlSliders) EXPECT_FALSE(sound.isEnabled(id));
    EXPECT_EQ(sound.value(S::VLGrowl), 10);  // values stay while disabled
    port.clear();

    sound.enableVlSliders();
    for (SoundSlider id : kVlSliders) {
        EXPECT_TRUE(sound.isEnabled(id));
        EXPECT_EQ(sound.value(id), 64);
    }
    // Only the three that moved send, in the order pressure, ..., growl, EQ depth.
    EXPECT_EQ(messages(), (Strings{"F0 43 10 4C 09 00 04 40 F7", "F0 43 10 4C 09 00 0E 40 F7",
                                   "F0 43 10 4C 08 00 71 40 F7"}));
    EXPECT_EQ(controls.caption(S::VLPressure), "Pressure = 0");
    // Tonging already stood at 64, so setting it to 64 was no change: nothing was sent and its
    // caption stays plain, although it is enabled like the others.
    EXPECT_EQ(controls.caption(S::VLTonging), "Tonging");
}

TEST_F(SoundModelTest, LeavingTheVlListGivesTheVlLabelsTheirPlainCaptions) {
    // Gives every VL slider a caption with a value first; untouched sliders would have plain
    // captions anyway and prove nothing.
    for (SoundSlider id : kVlSliders) commit(id, 70);
    port.clear();
    sound.disableVlSliders();
    // Compared by index, so the texts must stand in the order of kVlSliders, one for each slider.
    const Strings plain{"Pressure", "Embrouchure", "Tonging", "Scream", "Breath", "Growl", "VL Eq Depth"};
    for (std::size_t i = 0; i < kVlSliders.size(); ++i) {
        EXPECT_EQ(controls.caption(kVlSliders[i]), plain[i]);
        EXPECT_EQ(sound.value(kVlSliders[i]), 70);
    }
    EXPECT_TRUE(port.events().empty());
}

TEST_F(SoundModelTest, PortamentoOnSendsController65AndShowsOn) {
    state.CurrentChannel = 3;
    sound.setOn(SoundSwitch::Portamento, true);
    // 65 is 41 hex and on is 7F; channel 3 gives the status byte B3.
    EXPECT_EQ(stream(), paced({"B3 41 7F"}));
    EXPECT_EQ(controls.caption(SoundSwitch::Portamento), "Portamento On");
    EXPECT_EQ(controls.focusHandBacks, 1);
}

TEST_F(SoundModelTest, PortamentoOffReturnsTimeAndControlToZeroBeforeController65) {
    commit(S::PortamentoTime, 30);
    // Leaves the slider at 0 with a caption that shows its value, so switching off finds only the
    // time slider away from 0.
    commit(S::PortamentoCtrl, 0);
    sound.setOn(SoundSwitch::Portamento, true);
    // Drops the slider moves and the switch-on message, so only the traffic of switching off
    // remains.
    port.clear();

    sound.setOn(SoundSwitch::Portamento, false);
    // Controller 84 already stood at 0: it is not sent.
    EXPECT_EQ(stream(), paced({"B0 05 00", "B0 41 00"}));
    EXPECT_EQ(controls.caption(SoundSwitch::Portamento), "Portamento Off");
    EXPECT_EQ(controls.caption(S::PortamentoTime), "Porta.Time = 0");
    // One for switching on and one for switching off; the time slider's return to 0 inside the
    // second adds none.
    EXPECT_EQ(controls.focusHandBacks, 2);

    commit(S::PortamentoTime, 10);
    commit(S::PortamentoCtrl, 20);
    sound.setOn(SoundSwitch::Portamento, true);
    port.clear();
    sound.setOn(SoundSwitch::Portamento, false);
    // With both sliders away from 0, time is reset first, then control, and controller 65 goes
    // last, so the device still has portamento on while the two values return to 0.
    EXPECT_EQ(messages(), (Strings{"B0 05 00", "B0 54 00", "B0 41 00"}));
    EXPECT_EQ(controls.caption(S::PortamentoCtrl), "Porta.Ctrl = 0");
}

TEST_F(SoundModelTest, PedalsSendTheirControllerAndKeepTheirCaptions) {
    struct Pedal {
        SoundSwitch id;
        const char* on;
        const char* off;
        const char* caption;
    };
    state.CurrentChannel = 4;
    // The three pedals use controllers 64, 66 and 67, which are 40, 42 and 43 hex. Channel 4 gives
    // B4 in each message.
    for (const Pedal& p : {Pedal{SoundSwitch::Sustain, "B4 40 7F", "B4 40 00", "Sustain"},
                           Pedal{SoundSwitch::Sostenuto, "B4 42 7F", "B4 42 00", "Sostenuto"},
                           Pedal{SoundSwitch::SoftPedal, "B4 43 7F", "B4 43 00", "Soft Pedal"}}) {
        SCOPED_TRACE(p.caption);
        port.clear();
        // The rig lives through the whole loop, so the count is reset for each pedal; otherwise
        // the second would see four instead of two.
        controls.focusHandBacks = 0;
        sound.setOn(p.id, true);
        sound.setOn(p.id, false);
        EXPECT_EQ(stream(), paced({p.on, p.off}));
        EXPECT_EQ(controls.caption(p.id), p.caption);
        EXPECT_EQ(controls.focusHandBacks, 2);
    }
}

TEST_F(SoundModelTest, TheVariationSwitchConnectsTheVariationBlockOnAnyChannel) {
    // A channel other than 0 makes the point: 6 appears nowhere in the bytes below, because the
    // setting belongs to the effect block and not to a part.
    state.CurrentChannel = 6;
    sound.setOn(SoundSwitch::Variation, true);
    EXPECT_EQ(stream(), paced({"F0 43 10 4C 02 01 5A 01 F7"}));
    EXPECT_EQ(controls.caption(SoundSwitch::Variation), "On");
    port.clear();
    sound.setOn(SoundSwitch::Variation, false);
    EXPECT_EQ(stream(), paced({"F0 43 10 4C 02 01 5A 00 F7"}));
    EXPECT_EQ(controls.caption(SoundSwitch::Variation), "Off");
    EXPECT_EQ(controls.focusHandBacks, 2);
}

struct TypeCase {
    EffectList list;
    int item;
    const char* entry;
    const char* message;
};

TEST_F(SoundModelTest, EveryEffectTypeEntrySendsItsTypeBytes) {
    using enum EffectList;
    // Entries are listed by position in each list, and the last two data bytes select the type.
    // Neighbours often share the first and differ in the second, as Chorus 1 to 4 do with 41 00,
    // 41 01, 41 02 and 41 08.
    const std::vector<TypeCase> cases{
        {RevType, 0, "Hall 1", "F0 43 10 4C 02 01 00 01 00 F7"},
        {RevType, 1, "Hall 2", "F0 43 10 4C 02 01 00 01 01 F7"},
        {RevType, 2, "Room 1", "F0 43 10 4C 02 01 00 02 00 F7"},
        {RevType, 3, "Room 2", "F0 43 10 4C 02 01 00 02 01 F7"},
        {RevType, 4, "Room 3", "F0 43 10 4C 02 01 00 02 02 F7"},
        {RevType, 5, "Stage 1", "F0 43 10 4C 02 01 00 03 00 F7"},
        {RevType, 6, "Stage 2", "F0 43 10 4C 02 01 00 03 01 F7"},
        {RevType, 7, "Plate", "F0 43 10 4C 02 01 00 04 00 F7"},
        {RevType, 8, "White Room", "F0 43 10 4C 02 01 00 10 00 F7"},
        {RevType, 9, "Tunnel", "F0 43 10 4C 02 01 00 11 00 F7"},
        {RevType, 10, "Basement", "F0 43 10 4C 02 01 00 13 00 F7"},
        {ChoType, 0, "Chorus 1", "F0 43 10 4C 02 01 20 41 00 F7"},
        {ChoType, 1, "Chorus 2", "F0 43 10 4C 02 01 20 41 01 F7"},
        {ChoType, 2, "Chorus 3", "F0 43 10 4C 02 01 20 41 02 F7"},
        {ChoType, 3, "Chorus 4", "F0 43 10 4C 02 01 20 41 08 F7"},
        {ChoType, 4, "Celeste 1", "F0 43 10 4C 02 01 20 42 00 F7"},
        {ChoType, 5, "Celeste 2", "F0 43 10 4C 02 01 20 42 01 F7"},
        {ChoType, 6, "Celeste 3", "F0 43 10 4C 02 01 20 42 02 F7"},
        {ChoType, 7, "Celeste 4", "F0 43 10 4C 02 01 20 42 08 F7"},
        {ChoType, 8, "Flanger 1", "F0 43 10 4C 02 01 20 43 00 F7"},
        {ChoType, 9, "Flanger 2", "F0 43 10 4C 02 01 20 43 01 F7"},
        {ChoType, 10, "Flanger 3", "F0 43 10 4C 02 01 20 43 08 F7"},
        {VarType, 0, "Delay LCR", "F0 43 10 4C 02 01 40 05 00 F7"},
        {VarType, 1, "Delay LR", "F0 43 10 4C 02 01 40 06 00 F7"},
        {VarType, 2, "Echo", "F0 43 10 4C 02 01 40 07 00 F7"},
        {VarType, 3, "Cross Delay", "F0 43 10 4C 02 01 40 08 00 F7"},
        {VarType, 4, "ER 1", "F0 43 10 4C 02 01 40 09 00 F7"},
        {VarType, 5, "ER 2", "F0 43 10 4C 02 01 40 09 01 F7"},
        {VarType, 6, "Gate Reverb", "F0 43 10 4C 02 01 40 0A 00 F7"},
        {VarType, 7, "Reverse Gate", "F0 43 10 4C 02 01 40 0B 00 F7"},
        {VarType, 8, "Karaoke 1", "F0 43 10 4C 02 01 40 14 00 F7"},
        {VarType, 9, "Karaoke 2", "F0 43 10 4C 02 01 40 14 01 F7"},
        {VarType, 10, "Karaoke 3", "F0 43 10 4C 02 01 40 14 02 F7"},
        {VarType, 11, "Symphonic", "F0 43 10 4C 02 01 40 44 00 F7"},
        {VarType, 12, "Rotary Spk", "F0 43 10 4C 02 01 40 45 00 F7"},
        {VarType, 13, "Tremolo", "F0 43 10 4C 02 01 40 46 00 F7"},
        {VarType, 14, "Auto Pan", "F0 43 10 4C 02 01 40 47 00 F7"},
        {VarType, 15, "Phaser 1", "F0 43 10 4C 02 01 40 48 00 F7"},
        {VarType, 16, "Phaser 2", "F0 43 10 4C 02 01 40 48 08 F7"},
        {VarType, 17, "Distortion", "F0 43 10 4C 02 01 40 49 00 F7"},
        {VarType, 18, "Overdrive", "F0 43 10 4C 02 01 40 4A 00 F7"},
        {VarType, 19, "Amp Sim", "F0 43 10 4C 02 01 40 4B 00 F7"},
        {VarType, 20, "3 Band Eq", "F0 43 10 4C 02 01 40 4C 00 F7"},
        {VarType, 21, "2 Band Eq", "F0 43 10 4C 02 01 40 4D 00 F7"},
        {VarType, 22, "Auto Wah", "F0 43 10 4C 02 01 40 4E 00 F7"},
    };
    // Counts the cases for each list, to be compared with the list's length at the end, so an
    // entry added to a list without a case here fails the test. It counts rows, not distinct
    // items, so a repeated row could hide a gap.
    std::array<std::size_t, kEffectListCount> entries{};
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const auto& list = kEffectListRows[static_cast<std::size_t>(c.list)].entries;
        // Stops the test before the item is used as an index into the list.
        ASSERT_LT(static_cast<std::size_t>(c.item), list.size());
        EXPECT_STREQ(list[static_cast<std::size_t>(c.item)].caption, c.entry);
        ++entries[static_cast<std::size_t>(c.list)];
        // Channels 0 and 9 must give the same bytes, as the message addresses the effect block.
        for (int channel : {0, 9}) {
            state.CurrentChannel = static_cast<std::int16_t>(channel);
            // Each round starts with no entry shown, so choosing the item is a real change even on
            // the second channel, where the first round left that same item chosen.
            sound.chooseEntry(c.list, -1);
            port.clear();
            // Cleared after the step to no entry, so that only the choice of the item is counted.
            controls.focusHandBacks = 0;
            sound.chooseEntry(c.list, c.item);
            EXPECT_EQ(stream(), paced({c.message}));
            EXPECT_EQ(controls.focusHandBacks, 1);
        }
    }
    // Every entry of every list is covered above.
    for (const EffectListRow& row : kEffectListRows)
        EXPECT_EQ(entries[static_cast<std::size_t>(row.id)], row.entries.size()) << row.entries[0].caption;
}

TEST_F(SoundModelTest, AListShowingNoEntrySendsNothing) {
    // Shows an entry first, so that going to -1 is a change and not a repeat of an empty choice.
    sound.chooseEntry(EffectList::RevType, 3);
    port.clear();
    sound.chooseEntry(EffectList::RevType, -1);
    EXPECT_TRUE(port.events().empty());
}

}  // namespace
}  // namespace keyvora::test
