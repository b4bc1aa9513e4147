// SPDX-License-Identifier: GPL-3.0-or-later
// The system's MIDI outputs end to end: a JACK server and MIDI recorders of the test's own, the real port
// on top, and the bytes compared as the recorder received them.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/midi/modAPIMidi.h"
#include "core/options/DeviceSelection.h"
#include "core/state/SharedState.h"
#include "support/JackMidiRecorder.h"
#include "support/JackTestServer.h"
#include "support/SystemPort.h"

namespace keyvora {
namespace {

using test::JackMidiRecorder;
using test::JackTestServer;
using test::MidiBytes;

constexpr std::size_t kPedalMessages = 16 * 3;

class JackDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    /// The device id the port lists under name; -1 when it is not listed.
    int idOf(const std::string& name) {
        const int count = port->deviceCount();
        for (int id = 0; id < count; ++id) {
            if (port->productName(id) == name) return id;
        }
        return -1;
    }

    /// Opens the recorder's device into state.MidiOutHandle.
    void openRecorder(JackMidiRecorder& recorder) {
        ASSERT_TRUE(recorder.ok());
        const int id = idOf(recorder.portName());
        ASSERT_GE(id, 0) << recorder.portName() << " is not listed";
        ASSERT_EQ(port->open(state.MidiOutHandle, id), midierr::kOk) << port->errorText(midierr::kError);
    }

    JackTestServer server;  // first in, last out: every client is gone before the server stops
    std::unique_ptr<MidiOutPort> port = test::createSystemMidiOut({KEYVORA_TEST_PLUGIN_DIR});
    SharedState state;
    std::vector<std::string> boxes;
    std::vector<int> pauses;
    modAPIMidi midi{*port, state, [this](int ms) { pauses.push_back(ms); },
                    [this](const std::string& text) { boxes.push_back(text); }};
};

TEST_F(JackDeviceTest, ListsJackMidiInputsUnderTheirJackNamesCutTo31) {
    JackMidiRecorder other("Another Recorder");
    JackMidiRecorder yamaha("Yamaha XG Recorder for Keyvora tests");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(yamaha.ok());
    ASSERT_EQ(yamaha.portName(), "Yamaha XG Recorder for Keyvora tests:midi_in");

    const DeviceListing listing = enumerateDevices(*port);
    const std::vector<std::string> expected = {"Another Recorder:midi_in", "Yamaha XG Recorder for Keyvora "};
    if (access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(listing.names, expected);  // nothing else: no sequencer here, no MIDI ports of jackd's own
    } else {
        ASSERT_GE(listing.names.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(listing.names.end() - 2, listing.names.end()), expected);
    }
    EXPECT_EQ(listing.defaultItem, static_cast<int>(listing.names.size()));  // the Yamaha port, item id + 1
}

TEST_F(JackDeviceTest, OpensTheListedPortAndSendsEveryMessageByteForByte) {
    JackMidiRecorder first("First Recorder");
    JackMidiRecorder second("Second Recorder");
    openRecorder(second);
    EXPECT_EQ(second.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    EXPECT_TRUE(first.connections(0).empty());

    const ByteString xgSystemOn = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    const ByteString reverbType = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x10, 0xF7};
    midi.SendSysEx(xgSystemOn);
    midi.SendControlChange(7, 100, 0);
    midi.SendProgramChange(5, 9);
    midi.SendNoteOn(60, 127, 0);
    midi.SendNoteOff(60, 0);
    midi.SendPitchBend(0, 64, 15);
    midi.SendSysEx(reverbType);

    // Closing at once still delivers everything sent before.
    EXPECT_EQ(port->close(state.MidiOutHandle), midierr::kOk);
    EXPECT_TRUE(second.connections(0).empty());

    const std::vector<MidiBytes> expected = {xgSystemOn,         {0xB0, 0x07, 0x64}, {0xC9, 0x05},
                                             {0x90, 0x3C, 0x7F}, {0x80, 0x3C, 0x00}, {0xEF, 0x00, 0x40},
                                             reverbType};
    EXPECT_EQ(second.waitForMessages(expected.size()), expected);
    EXPECT_TRUE(first.waitForMessages(0).empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JackDeviceTest, ResetStopsTheHeldNoteAndReleasesEveryPedal) {
    JackMidiRecorder recorder("Reset Recorder");
    openRecorder(recorder);
    midi.SendNoteOn(60, 127, 0);  // held
    midi.SendNoteOn(36, 127, 9);  // let go before the reset
    midi.SendNoteOff(36, 9);
    midi.SendControlChange(64, 127, 0);
    ASSERT_EQ(recorder.waitForMessages(4).size(), 4u);

    ASSERT_EQ(port->reset(state.MidiOutHandle), midierr::kOk);
    std::vector<MidiBytes> expected = {
        {0x90, 60, 127}, {0x99, 36, 127}, {0x89, 36, 0}, {0xB0, 64, 127}, {0x80, 60, 0}};
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        for (std::uint8_t pedal : {64, 66, 67}) expected.push_back({std::uint8_t(0xB0 | channel), pedal, 0});
    }
    EXPECT_EQ(recorder.waitForMessages(5 + kPedalMessages), expected);
}

TEST_F(JackDeviceTest, APortThatWentAwayAfterTheListingCannotBeOpened) {
    JackMidiRecorder recorder("Vanishing Recorder");
    ASSERT_TRUE(recorder.ok());
    const std::string name = recorder.portName();
    const int id = idOf(name);
    ASSERT_GE(id, 0);
    recorder.close();

    state.MidiOutHandle = 0x77;
    const MidiResult result = port->open(state.MidiOutHandle, id);
    EXPECT_EQ(result, midierr::kBadDeviceId);
    EXPECT_EQ(state.MidiOutHandle, 0x77u);
    EXPECT_NE(port->errorText(result).find(name), std::string::npos) << port->errorText(result);
}

TEST_F(JackDeviceTest, ThePortPreparedAheadOpensWithTheClientMadeAheadAndLosesNothing) {
    JackMidiRecorder recorder("Early Recorder");
    ASSERT_TRUE(recorder.ok());
    port->prepare();  // returns at once: the listing below waits for what it started
    openRecorder(recorder);
    // One client of ours: a second "Keyvora MIDI" would have been renamed by JACK ("Keyvora MIDI-01").
    EXPECT_EQ(recorder.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    midi.SendNoteOn(60, 127, 0);
    midi.SendNoteOff(60, 0);
    EXPECT_EQ(port->close(state.MidiOutHandle), midierr::kOk);
    EXPECT_EQ(recorder.waitForMessages(2), (std::vector<MidiBytes>{{0x90, 0x3C, 0x7F}, {0x80, 0x3C, 0x00}}));

    // The next open starts a client of its own, under the same name.
    openRecorder(recorder);
    EXPECT_EQ(recorder.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    midi.SendNoteOn(62, 127, 0);
    midi.SendNoteOff(62, 0);
    EXPECT_EQ(port->close(state.MidiOutHandle), midierr::kOk);
    EXPECT_EQ(recorder.waitForMessages(4).size(), 4u);
    EXPECT_TRUE(boxes.empty());
}

/// True while the server has a client of that name, as another client of the server sees it.
bool jackClientExists(const std::string& name) {
    jack_client_t* client = jack_client_open("Keyvora test look", JackNoStartServer, nullptr);
    if (client == nullptr) return false;
    char* uuid = jack_get_uuid_for_client_name(client, name.c_str());
    const bool exists = uuid != nullptr;
    if (uuid != nullptr) jack_free(uuid);
    jack_client_close(client);
    return exists;
}

TEST_F(JackDeviceTest, TheClientMadeAheadGoesOnceTheBuiltInSynthesizerIsOpen) {
    port->prepare();
    port->deviceCount();
    ASSERT_TRUE(jackClientExists("Keyvora MIDI")) << "made ahead for a JACK device";
    ASSERT_EQ(port->open(state.MidiOutHandle, kMidiMapper), midierr::kOk) << port->errorText(midierr::kError);
    // Unused, it would run with every cycle of the server for as long as the program runs.
    EXPECT_FALSE(jackClientExists("Keyvora MIDI"));
    EXPECT_TRUE(jackClientExists("Keyvora")) << "the built-in synthesizer's audio output";
    EXPECT_EQ(port->close(state.MidiOutHandle), midierr::kOk);

    // A JACK device opened later makes its client then.
    JackMidiRecorder recorder("Later Recorder");
    openRecorder(recorder);
    EXPECT_EQ(recorder.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    midi.SendNoteOn(60, 100, 0);
    EXPECT_EQ(recorder.waitForMessages(1), (std::vector<MidiBytes>{{0x90, 0x3C, 0x64}}));
}

TEST_F(JackDeviceTest, TheClientMadeAheadGoesWithItsServerAndTheNextServerIsOpenedAfresh) {
    std::atomic<bool> lost{false};
    port->setLossListener([&lost] { lost = true; });
    port->prepare();
    port->deviceCount();  // the client made ahead is unused when its server stops
    server.stop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!lost && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(lost);
    // As the window does when it hears of the loss: what the server left behind is closed at once,
    // before any new JACK client of the process starts.
    const int count = port->deviceCount();
    if (access("/dev/snd/seq", F_OK) != 0) {
        EXPECT_EQ(count, 0) << "a JACK device listed without its server";
    }

    ASSERT_TRUE(server.start());
    JackMidiRecorder recorder("Second Server Recorder");
    openRecorder(recorder);
    EXPECT_EQ(recorder.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    midi.SendNoteOn(64, 100, 0);
    EXPECT_EQ(recorder.waitForMessages(1), (std::vector<MidiBytes>{{0x90, 0x40, 0x64}}));
    port->setLossListener({});
}

TEST(NoJackServer, NoDevicesFromJackAndNothingOnStderr) {
    const std::string absent = "keyvora-test-absent-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", absent.c_str(), 1);
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "prepared ahead" : "listed at once");
        ::testing::internal::CaptureStderr();
        std::unique_ptr<MidiOutPort> port = test::createSystemMidiOut({KEYVORA_TEST_PLUGIN_DIR});
        if (ahead) port->prepare();  // finds no server, on a thread of its own
        const int count = port->deviceCount();
        DeviceHandle handle = 0;
        const MidiResult result = port->open(handle, count);  // one past the listing
        port.reset();
        const std::string printed = ::testing::internal::GetCapturedStderr();

        if (access("/dev/snd/seq", F_OK) != 0) {
            EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(result, midierr::kBadDeviceId);
        EXPECT_EQ(printed, "");
    }
    unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace keyvora
