// SPDX-License-Identifier: GPL-3.0-or-later
// The encodings, the 50 ms pauses and the system-exclusive steps with their error boxes.

#include <gtest/gtest.h>

#include "core/midi/modAPIMidi.h"
#include "core/state/SharedState.h"
#include "support/ParamNames.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

using Call = test::RecordingPort::Call;
using Bytes = std::vector<std::uint8_t>;

// The tests call the send procedures of modAPIMidi over a recording port and compare the recorded
// events. Pauses are recorded in the same list as the port's calls, so their place in the sequence
// can be checked without waiting. Error boxes are collected as text. Short messages are expected
// to fail silently, while a system-exclusive message stops at its first failing step and shows one
// box.
class ModApiMidiTest : public ::testing::Test {
  protected:
    ModApiMidiTest()
        : midi(
              port, state, [this](int ms) { port.notePause(ms); },
              [this](const std::string& text) { boxes.push_back(text); }) {
        port.open(state.MidiOutHandle, kMidiMapper);
        // The open is removed from the record, so event 0 is the first thing a test sends.
        port.clear();
    }

    std::vector<Call> calls() const {
        std::vector<Call> out;
        for (const auto& e : port.events()) out.push_back(e.call);
        return out;
    }

    test::RecordingPort port;
    SharedState state;
    std::vector<std::string> boxes;
    modAPIMidi midi;
};

TEST_F(ModApiMidiTest, ShortMessagesArePackedStatusFirstAndFollowedByOnePause) {
    midi.SendControlChange(7, 100, 0);
    midi.SendProgramChange(5, 9);
    midi.SendPitchBend(0, 64, 0);

    ASSERT_EQ(port.events().size(), 6u);
    // The status is the lowest byte and the data bytes follow upwards: 0xB0, then 7 shifted by 8
    // bits, then 100 = 0x64 shifted by 16, which gives 0x6407B0.
    EXPECT_EQ(port.events()[0].packed, 0x6407B0u);
    EXPECT_EQ(port.events()[2].packed, 0x05C9u);
    EXPECT_EQ(port.events()[4].packed, 0x4000E0u);
    // Three messages with one pause each make six events, so the pauses sit at the odd positions.
    for (int i : {1, 3, 5}) {
        EXPECT_EQ(port.events()[i].call, Call::Pause);
        EXPECT_EQ(port.events()[i].milliseconds, 50);
    }
    EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0xB0, 7, 100}, {0xC9, 5}, {0xE0, 0, 64}}));
}

TEST_F(ModApiMidiTest, NoteMessagesGoOutWithoutPause) {
    state.CurrentChannel = 3;
    midi.SendNoteOn(36, 127, 3);
    midi.SendNoteOff(36, 3);
    EXPECT_EQ(calls(), (std::vector<Call>{Call::Short, Call::Short}));
    EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0x93, 36, 127}, {0x83, 36, 0}}));
}

// The box describes the code it is given, whatever LastResult holds at the time.
TEST_F(ModApiMidiTest, TheErrorBoxDescribesTheResultItIsGiven) {
    state.LastResult = midierr::kInvalidHandle;
    midi.ShowMidiError("resetting midi device", midierr::kNoDriver);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in resetting midi device\r\n" + port.errorText(midierr::kNoDriver));
    EXPECT_NE(port.errorText(midierr::kNoDriver), port.errorText(midierr::kInvalidHandle));
}

TEST_F(ModApiMidiTest, ShortMessageFailuresAreNeverReported) {
    port.failOn(Call::Short, midierr::kError);
    midi.SendControlChange(1, 2, 0);
    EXPECT_TRUE(boxes.empty());
    // The pause follows even when the send failed, so the timing does not depend on the result.
    EXPECT_EQ(port.count(Call::Pause), 1);
}

TEST_F(ModApiMidiTest, SysExIsPreparedSentPausedThenUnprepared) {
    const ByteString systemOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    midi.SendSysEx(systemOn);
    EXPECT_EQ(calls(), (std::vector<Call>{Call::Prepare, Call::Long, Call::Pause, Call::Unprepare}));
    EXPECT_EQ(port.sentMessages(), std::vector<Bytes>{systemOn});
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.LastResult, 0u);
}

// The step that is made to fail, the calls that still happen, and the words that name the step in
// the box.
struct SysExFailure {
    Call failing;
    std::vector<Call> expectedCalls;
    std::string context;
};

void PrintTo(const SysExFailure& f, std::ostream* out) { *out << f.context; }

class SysExFailureTest : public ModApiMidiTest, public ::testing::WithParamInterface<SysExFailure> {};

TEST_P(SysExFailureTest, OneErrorBoxWithItsContextAndTheLaterStepsSkipped) {
    const SysExFailure& f = GetParam();
    port.failOn(f.failing, midierr::kNoMemory);
    midi.SendSysEx({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x40, 0xF7});
    EXPECT_EQ(calls(), f.expectedCalls);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in " + f.context + "\r\n" + describeMidiResult(midierr::kNoMemory));
    // The failing step's code stays in the shared state, because no later step overwrites it.
    EXPECT_EQ(state.LastResult, midierr::kNoMemory);
}

// A failed send is still followed by its pause, but the unprepare is skipped. When unprepare
// itself fails, all four calls have been made.
INSTANTIATE_TEST_SUITE_P(
    Steps, SysExFailureTest,
    ::testing::Values(SysExFailure{Call::Prepare, {Call::Prepare}, "preparing header"},
                      SysExFailure{
                          Call::Long, {Call::Prepare, Call::Long, Call::Pause}, "sending long message"},
                      SysExFailure{Call::Unprepare,
                                   {Call::Prepare, Call::Long, Call::Pause, Call::Unprepare},
                                   "unpreparing header"}),
    [](const auto& info) { return test::paramName(info.param.context); });

TEST_F(ModApiMidiTest, SysExWithNoDeviceOpenShowsOnlyThePrepareError) {
    port.close(state.MidiOutHandle);
    // Closing through the port does not change the shared state, so the handle is set to 0 here to
    // match.
    state.MidiOutHandle = 0;
    midi.SendSysEx({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the text is compared, since this test is about the step and not about the
    // description of the code.
    EXPECT_EQ(boxes[0].rfind("Error in preparing header\r\n", 0), 0u);
    EXPECT_EQ(port.count(Call::Long), 0);
}

}  // namespace
}  // namespace keyvora
