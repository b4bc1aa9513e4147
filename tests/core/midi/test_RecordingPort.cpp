// SPDX-License-Identifier: GPL-3.0-or-later
// The recording port the window and engine tests play into: what it logs must be what a device receives
// under the program's own port, with the pauses where they fall.

#include <gtest/gtest.h>

#include "core/midi/modAPIMidi.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

using test::RecordingPort;
using Call = RecordingPort::Call;
using Bytes = std::vector<std::uint8_t>;

class RecordingPortTest : public ::testing::Test {
  protected:
    // The second name is 30 letters, the two bytes of one accented character and a final z. A cut
    // after 31 bytes would split that character.
    RecordingPortTest() : port({"Midi Through", std::string(30, 'a') + "\xC3\xA9" + "z"}) {}

    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value. If the open fails, the test goes on with the handle as the port left it.
    DeviceHandle open(int deviceId) {
        DeviceHandle handle = 0;
        EXPECT_EQ(port.open(handle, deviceId), midierr::kOk);
        return handle;
    }

    std::vector<Call> calls() const {
        std::vector<Call> out;
        for (const auto& e : port.events()) out.push_back(e.call);
        return out;
    }

    RecordingPort port;
};

// Note 64 gets its note-off before the reset, so only note 60 is still sounding and needs one. Its
// 0x83 shows that the port remembers the channel a note began on.
TEST_F(RecordingPortTest, ResetDeliversTheNoteOffsThenThePedalReleasesAfterThePausesBeforeIt) {
    const DeviceHandle handle = open(kMidiMapper);
    port.send(handle, Bytes{0x93, 60, 100});
    port.notePause(50);
    port.send(handle, Bytes{0x90, 64, 90});
    port.send(handle, Bytes{0x80, 64, 0});
    ASSERT_EQ(port.reset(handle), midierr::kOk);

    EXPECT_EQ(calls(), (std::vector<Call>{Call::Open, Call::Short, Call::Pause, Call::Short, Call::Short,
                                          Call::Reset}));
    std::vector<Bytes> expectedReset = {{0x83, 60, 0}};
    // Three pedals on each of 16 channels make 48 releases, grouped by channel and sent whether or
    // not a pedal was down.
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t pedal : {64, 66, 67})
            expectedReset.push_back({std::uint8_t(0xB0 | channel), pedal, 0});
    }
    EXPECT_EQ(port.events().back().delivered, expectedReset);
    EXPECT_EQ(port.events()[2].milliseconds, 50);

    // sentMessages() joins the direct sends and the reset's deliveries: 3 + 1 + 48 = 52 messages.
    // The pause adds none.
    std::vector<Bytes> expectedAll = {{0x93, 60, 100}, {0x90, 64, 90}, {0x80, 64, 0}};
    expectedAll.insert(expectedAll.end(), expectedReset.begin(), expectedReset.end());
    EXPECT_EQ(port.sentMessages(), expectedAll);
}

TEST_F(RecordingPortTest, KeepsThePortsRulesForOpeningSystemExclusiveAndNames) {
    const DeviceHandle synth = open(kMidiMapper);
    DeviceHandle again = 0;
    EXPECT_EQ(port.open(again, kMidiMapper), midierr::kAllocated);  // one device is opened once
    EXPECT_EQ(again, 0u);
    const DeviceHandle through = open(0);
    EXPECT_NE(through, synth);
    // Names the device opened last. Once that one is closed it gives 0, although the synth's
    // handle was not closed.
    EXPECT_EQ(port.openHandle(), through);
    EXPECT_EQ(port.events().back().deviceId, 0);

    const Bytes sysEx = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    EXPECT_EQ(port.prepareLong(synth, Bytes{0x90, 60, 100}), midierr::kInvalidParam);  // not system-exclusive
    // A long message is prepared, sent and then unprepared. The same send() serves short messages
    // too, but logs this one as Long, and the two surrounding steps add nothing to the sent
    // messages.
    ASSERT_EQ(port.prepareLong(synth, sysEx), midierr::kOk);
    ASSERT_EQ(port.send(synth, sysEx), midierr::kOk);
    EXPECT_EQ(port.events().back().call, Call::Long);
    ASSERT_EQ(port.unprepareLong(synth, sysEx), midierr::kOk);
    EXPECT_EQ(port.sentMessages(), std::vector<Bytes>{sysEx});
    // The event carries the device of the handle used, not of the one opened last.
    EXPECT_EQ(port.events().back().deviceId, kMidiMapper);

    EXPECT_EQ(port.close(through), midierr::kOk);
    EXPECT_EQ(port.close(through), midierr::kInvalidHandle);
    EXPECT_EQ(port.openHandle(), 0u);

    EXPECT_EQ(port.productName(kMidiMapper), "MIDI Mapper");
    EXPECT_EQ(port.productName(1), std::string(30, 'a'));  // never half a character
}

// A refused call is still logged, with its bytes, and counted, but stays out of sentMessages().
// Tests can thus tell that the program tried from what the device received.
TEST_F(RecordingPortTest, AChosenCallFailsWithItsCodeAndReachesNoDevice) {
    port.failOn(Call::Open, midierr::kNoAudioOutput);
    DeviceHandle handle = 0;
    EXPECT_EQ(port.open(handle, kMidiMapper), midierr::kNoAudioOutput);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(port.errorText(midierr::kNoAudioOutput), describeMidiResult(midierr::kNoAudioOutput));

    // A chosen failure is lifted by setting the same call back to kOk.
    port.failOn(Call::Open, midierr::kOk);
    handle = open(kMidiMapper);
    port.failOn(Call::Short, midierr::kError);
    EXPECT_EQ(port.send(handle, Bytes{0x90, 60, 100}), midierr::kError);
    EXPECT_TRUE(port.sentMessages().empty());
    EXPECT_EQ(port.count(Call::Short), 1);
    EXPECT_EQ(port.events().back().bytes, (Bytes{0x90, 60, 100}));

    // The refused note never sounded, so reset has only the pedals to release.
    ASSERT_EQ(port.reset(handle), midierr::kOk);
    // 16 channels times 3 pedals; a note-off for the refused note would make it 49.
    EXPECT_EQ(port.sentMessages().size(), 48u);
}

}  // namespace
}  // namespace keyvora
