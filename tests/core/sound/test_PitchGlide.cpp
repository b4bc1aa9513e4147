// SPDX-License-Identifier: GPL-3.0-or-later
// The self-centring pitch bend: the sensitivity sequence, one bend step per tick of Timer1 back to the
// centre with the caption following, pending events inside each tick, and changes of Pitch during a glide.

#include <gtest/gtest.h>

#include "support/SoundRig.h"

namespace keyvora::test {
namespace {

using Strings = std::vector<std::string>;

const Strings kSensitivity{"B0 65 00", "B0 64 00", "B0 06 06", "B0 65 7F", "B0 64 7F"};

std::string bend(int position, int channel = 0) {
    return hex({static_cast<std::uint8_t>(0xE0 + channel), 0x00, static_cast<std::uint8_t>(position)});
}

class PitchGlideTest : public ::testing::Test, public SoundRig {
  protected:
    PitchGlideTest() {
        // What the user sees: each new text of the label.
        controls.onCaption = [this](SoundSlider id) {
            const std::string& text = controls.caption(SoundSlider::Pitch);
            if (id == SoundSlider::Pitch && (pitchCaptions.empty() || pitchCaptions.back() != text))
                pitchCaptions.push_back(text);
        };
    }

    /// The user leaves the slider at value.
    void release(int value) { sound.setValue(SoundSlider::Pitch, value); }

    /// Ticks Timer1 while it is enabled, as the window's event loop does; returns the number of ticks.
    int runGlide(int limit = 200) {
        int ticks = 0;
        while (controls.timer1 && ticks < limit) {
            sound.Timer1_Timer();
            ++ticks;
        }
        return ticks;
    }

    Strings pitchCaptions;
};

TEST_F(PitchGlideTest, ReleasingAtTheCentreWhileIdleSendsNothing) {
    release(64);
    EXPECT_TRUE(port.events().empty());
    EXPECT_FALSE(controls.timer1);
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend");
}

TEST_F(PitchGlideTest, AGlideFrom100SendsTheSensitivityThen36StepsBackToTheCentre) {
    release(100);
    // Only the sensitivity goes out at the release; the caption is left alone.
    EXPECT_EQ(messages(), kSensitivity);
    EXPECT_TRUE(controls.timer1);
    EXPECT_TRUE(pitchCaptions.empty());
    EXPECT_EQ(sound.bendPosition(), 100);

    EXPECT_EQ(runGlide(), 36);
    Strings expected = kSensitivity;
    Strings captions;
    for (int position = 99; position >= 64; --position) {
        expected.push_back(bend(position));
        if (position > 64) captions.push_back("Pitch Bend = " + std::to_string(position - 64));
    }
    captions.push_back("Pitch Bend");
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(pitchCaptions, captions);
    EXPECT_EQ(sound.value(SoundSlider::Pitch), 64);
    EXPECT_FALSE(controls.timer1);
    EXPECT_EQ(sound.bendPosition(), 64);
    // Each tick lets pending window events run; every message has its pause.
    EXPECT_EQ(controls.eventRounds, 36);
    EXPECT_EQ(port.count(RecordingPort::Call::Pause), 5 + 36);
}

TEST_F(PitchGlideTest, AGlideFromZeroClimbs64StepsOnTheCurrentChannel) {
    state.CurrentChannel = 5;
    release(0);
    EXPECT_EQ(runGlide(), 64);
    Strings bends;
    for (int position = 1; position <= 64; ++position) bends.push_back(bend(position, 5));
    const Strings sent = messages();
    ASSERT_EQ(sent.size(), 5u + 64u);
    EXPECT_EQ(sent[0], "B5 65 00");
    EXPECT_EQ(Strings(sent.begin() + 5, sent.end()), bends);
    EXPECT_EQ(pitchCaptions.front(), "Pitch Bend = -63");
    EXPECT_EQ(pitchCaptions.back(), "Pitch Bend");
}

TEST_F(PitchGlideTest, AMoveDuringAGlideChangesOnlyTheCaptionUntilTheNextStep) {
    release(100);
    while (sound.bendPosition() != 90) sound.Timer1_Timer();
    port.clear();
    pitchCaptions.clear();

    release(20);
    EXPECT_EQ(pitchCaptions, Strings{"Pitch Bend = -44"});
    EXPECT_TRUE(port.events().empty());  // no second glide, no new sensitivity
    EXPECT_EQ(sound.bendPosition(), 90);

    sound.Timer1_Timer();
    EXPECT_EQ(messages(), Strings{bend(89)});
    EXPECT_EQ(sound.value(SoundSlider::Pitch), 89);
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend = 25");
    EXPECT_EQ(runGlide(), 25);
    EXPECT_EQ(messages().back(), bend(64));
}

TEST_F(PitchGlideTest, AMoveToTheCentreAt65EndsTheGlideAtTheNextStep) {
    release(70);
    while (sound.bendPosition() != 65) sound.Timer1_Timer();
    port.clear();

    release(64);  // the label click and Reset Options do the same
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend = 0");
    EXPECT_TRUE(controls.timer1);

    sound.Timer1_Timer();
    EXPECT_EQ(messages(), Strings{bend(64)});
    EXPECT_FALSE(controls.timer1);
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend");
    EXPECT_EQ(runGlide(), 0);
}

TEST_F(PitchGlideTest, ALabelClickDuringAGlideShowsZeroAndTheGlideGoesOn) {
    release(30);
    sound.Timer1_Timer();
    sound.restoreDefault(SoundSlider::Pitch);
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend = 0");
    sound.Timer1_Timer();
    EXPECT_EQ(sound.value(SoundSlider::Pitch), 32);
    EXPECT_EQ(runGlide(), 32);
    EXPECT_EQ(controls.caption(SoundSlider::Pitch), "Pitch Bend");
}

TEST_F(PitchGlideTest, EventsHandledInsideATickCanPlayAndMoveOtherControls) {
    release(66);
    // A control moved while a tick lets the window's events run sends between two bend steps.
    bool moved = false;
    controls.onPendingEvents = [&] {
        if (!moved) {
            moved = true;
            sound.setValue(SoundSlider::Reverb, 40);
            midi.SendNoteOn(60, 127, 0);
        }
    };
    EXPECT_EQ(runGlide(), 2);
    Strings expected = kSensitivity;
    expected.insert(expected.end(), {bend(65), "B0 5B 28", "90 3C 7F", bend(64)});
    EXPECT_EQ(messages(), expected);
}

TEST_F(PitchGlideTest, AfterAGlideANewReleaseStartsAnotherWithTheSensitivityAgain) {
    release(62);
    runGlide();
    port.clear();
    release(65);
    EXPECT_EQ(runGlide(), 1);
    Strings expected = kSensitivity;
    expected.push_back(bend(64));
    EXPECT_EQ(messages(), expected);
}

}  // namespace
}  // namespace keyvora::test
