// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up device list and Device_Click.

#include <gtest/gtest.h>

#include <map>

#include "core/options/DeviceSelection.h"
#include "core/state/SharedState.h"
#include "support/ParamNames.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

using Call = test::RecordingPort::Call;

// The tests cover building the device list from the port's names and handling a click on one of
// its items. Items are counted from 0 for the mapper, so item n stands for device n - 1. A click
// closes the old device, opens the chosen one and runs the reset. An open may report its failure
// late, so the outcome is only certain after the reset, and either kind of failure has to end in a
// single error box.
struct EnumerationCase {
    const char* what;
    std::vector<std::string> names;
    std::size_t listed;
    int defaultItem;
};

void PrintTo(const EnumerationCase& c, std::ostream* out) { *out << c.what; }

class EnumerationTest : public ::testing::TestWithParam<EnumerationCase> {};

TEST_P(EnumerationTest, ListsAtMostNineAndPrefersTheLastYamahaName) {
    test::RecordingPort port(GetParam().names);
    const DeviceListing listing = enumerateDevices(port);
    ASSERT_EQ(listing.names.size(), GetParam().listed);
    for (std::size_t i = 0; i < listing.names.size(); ++i) EXPECT_EQ(listing.names[i], GetParam().names[i]);
    EXPECT_EQ(listing.defaultItem, GetParam().defaultItem);
}

// A count of 11 gives "Port 0" to "Port 10", of which the first nine are listed.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("Port " + std::to_string(i));
    return names;
}

// The default item is one more than the index of the match, and 0 if there is none. Upper and
// lower case are alike, but the name has to begin with the word, so "USB Yamaha" does not count.
// With matches at indexes 0 and 2 the later one wins and gives 3.
INSTANTIATE_TEST_SUITE_P(
    Devices, EnumerationTest,
    ::testing::Values(EnumerationCase{"none", {}, 0, 0},
                      EnumerationCase{"mixed case", {"Midi Through Port-0", "yAmAhA MU100"}, 2, 2},
                      EnumerationCase{"later in the name", {"USB Yamaha", "Synth Yamaha XG"}, 2, 0},
                      EnumerationCase{"two qualify", {"Yamaha A", "Other", "YAMAHA B", "Last"}, 4, 3},
                      EnumerationCase{"eleven devices", numbered(11), 9, 0},
                      EnumerationCase{"a Yamaha beyond the ninth is never listed",
                                      {"a", "b", "c", "d", "e", "f", "g", "h", "i", "Yamaha J"},
                                      9,
                                      0}),
    test::NameFromWhat());

// The fixture is itself the window that the selection calls back. The base is private, so the
// conversion of *this works only inside the class.
class DeviceClickTest : public ::testing::Test, DeviceMenuWindow {
  protected:
    DeviceClickTest()
        : port({"Midi Through", "Yamaha MU"}),
          midi(
              port, state, [this](int ms) { port.notePause(ms); },
              [this](const std::string& text) { boxes.push_back(text); }),
          selection(state, midi, *this) {}

    void checkDevice(int item, bool on) override { checked[item] = on; }
    void runResetOptions() override {
        ++resets;
        // The message goes to whichever handle the shared state holds, so it shows whether the new
        // device was in place before the reset.
        if (resetSends) midi.SendControlChange(121, 0, 0);
    }
    void StopAllNotes() override {}

    test::RecordingPort port;
    SharedState state;
    std::vector<std::string> boxes;
    // Reading an item that was not set before yields false, so the checks below need no setup.
    std::map<int, bool> checked;
    int resets = 0;
    bool resetSends = false;  // the reset sends a message (Reset All Controllers on channel 1)
    modAPIMidi midi;
    DeviceSelection selection;
};

TEST_F(DeviceClickTest, MapperOpensDeviceMinusOneAndResets) {
    selection.Device_Click(0);
    EXPECT_TRUE(checked[0]);
    EXPECT_EQ(state.CurrentDeviceId, -1);
    ASSERT_EQ(port.count(Call::Open), 1);
    EXPECT_EQ(port.events()[1].deviceId, kMidiMapper);  // after the harmless failed close
    EXPECT_NE(state.MidiOutHandle, 0u);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DeviceClickTest, FailedOpenShowsOneBoxChecksTheNewItemAndSkipsTheReset) {
    selection.Device_Click(0);
    port.failOn(Call::Open, midierr::kAllocated);
    // This clears the record but not the arranged failure, so the counts below cover the second
    // click alone.
    port.clear();
    selection.Device_Click(2);

    EXPECT_FALSE(checked[0]);
    EXPECT_TRUE(checked[2]);
    // Item 2 is device 1. The id changes although the open failed, in step with the check mark.
    EXPECT_EQ(state.CurrentDeviceId, 1);
    EXPECT_EQ(state.LastResult, midierr::kAllocated);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in opening MIDI device\r\n" + describeMidiResult(midierr::kAllocated));
    // The single reset belongs to the first click.
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(port.sentMessages().empty());
    EXPECT_EQ(port.count(Call::Close), 1);
}

// At start-up "MIDI Mapper" may open while the built-in synthesizer is still being made: the reset goes
// to it meanwhile, and a failure to make it is shown once, after the reset, as a failed open is.
TEST_F(DeviceClickTest, AMapperStillBeingMadeGetsTheResetAndItsFailureShowsOneBox) {
    resetSends = true;
    port.mapperBackend().beingMade = true;
    selection.Device_Click(0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(state.LastResult, midierr::kOk);
    // The message was given to a pending device and has arrived by the end of the click, so the
    // device is settled after the reset has run.
    EXPECT_EQ(port.mapperBackend().sent,
              (std::vector<std::pair<int, std::vector<std::uint8_t>>>{{0, {0xB0, 121, 0}}}));

    port.mapperBackend().madeFailure = midierr::kNoSoundFont;
    port.mapperBackend().madeFailureDetail = "no .sf2 file in /nowhere";
    // The first click's message is removed, so that an empty list at the end proves the second
    // reset did not reach the device.
    port.mapperBackend().sent.clear();
    selection.Device_Click(0);
    EXPECT_TRUE(checked[0]);
    EXPECT_EQ(state.LastResult, midierr::kNoSoundFont);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in opening MIDI device\r\n" + describeMidiResult(midierr::kNoSoundFont) +
                            " (no .sf2 file in /nowhere)");
    // The second reset did run, because the failure was not known until the device was settled.
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(port.mapperBackend().sent.empty());
}

TEST_F(DeviceClickTest, ChoosingTheOpenDeviceAgainClosesReopensAndResets) {
    selection.Device_Click(2);
    const DeviceHandle first = state.MidiOutHandle;
    selection.Device_Click(2);
    EXPECT_TRUE(checked[2]);
    EXPECT_EQ(resets, 2);
    EXPECT_NE(state.MidiOutHandle, first);
    // Event 0 is the first click's failed close and event 1 its open, so event 2 begins the second
    // click. The reset sends nothing in this test, which keeps these positions fixed.
    EXPECT_EQ(port.events()[2].call, Call::Close);
    // This close succeeds, unlike the first one, because there is now a device to close.
    EXPECT_EQ(port.events()[2].result, 0u);
}

}  // namespace
}  // namespace keyvora
