// SPDX-License-Identifier: GPL-3.0-or-later
// The system port's own rules, over fake backends: handles, system-exclusive messages, the form of a
// message, reset and a JACK server that stops under the port.

#include <gtest/gtest.h>

#include <functional>

#include "core/midi/SystemMidiOut.h"
#include "core/midi/modAPIMidi.h"
#include "core/state/SharedState.h"
#include "support/FakeBackend.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FakeBackend;

// Each test drives a SystemMidiOut that owns two fake backends and then reads what the fakes
// recorded. The first backend stands behind the mapper id and the second behind the numbered
// devices. The fixture keeps raw pointers to both, so a test can arrange a failure beforehand and
// look at the sent messages afterwards. Those pointers are good only while the port lives. A
// message has to pass the handle check and the form check before it shows up in a fake's list as a
// pair of device index and bytes. Further down, a separate fixture adds a fake server whose stop
// closes the devices that depend on it.
class SystemMidiOutTest : public ::testing::Test {
  protected:
    SystemMidiOutTest() {
        auto mapperBackend = std::make_unique<FakeBackend>(std::vector<std::string>{"MIDI Mapper"});
        auto deviceBackend = std::make_unique<FakeBackend>(std::vector<std::string>{"Port A", "Port B"});
        // The raw pointers are taken before the moves below, because a moved-from unique_ptr is
        // null.
        mapper = mapperBackend.get();
        devices = deviceBackend.get();
        port = std::make_unique<SystemMidiOut>(std::move(mapperBackend), std::move(deviceBackend));
    }

    // EXPECT is used because the fatal ASSERT macros need a function that returns void. After a
    // failed open the test goes on with handle 0, which the port refuses.
    DeviceHandle openDevice(int id) {
        DeviceHandle handle = 0;
        EXPECT_EQ(port->open(handle, id), midierr::kOk);
        return handle;
    }

    FakeBackend* mapper = nullptr;
    FakeBackend* devices = nullptr;
    std::unique_ptr<SystemMidiOut> port;
};

// --- devices and handles ---

TEST_F(SystemMidiOutTest, ListsTheSystemDevicesAndNamesTheMapper) {
    EXPECT_EQ(port->deviceCount(), 2);
    EXPECT_EQ(port->productName(0), "Port A");
    EXPECT_EQ(port->productName(1), "Port B");
    EXPECT_EQ(port->productName(kMidiMapper), "MIDI Mapper");
    // With two devices the ids 0 and 1 are in range, so 2 is the first one past the end, and -2 is
    // neither a device nor the mapper. Both give an empty name instead of an error.
    EXPECT_EQ(port->productName(2), "");
    EXPECT_EQ(port->productName(-2), "");
}

TEST_F(SystemMidiOutTest, OpenGivesEachDeviceItsOwnNonZeroHandleAndRoutesToIt) {
    const DeviceHandle synth = openDevice(kMidiMapper);
    const DeviceHandle portB = openDevice(1);
    EXPECT_NE(synth, 0u);
    EXPECT_NE(portB, 0u);
    EXPECT_NE(synth, portB);

    EXPECT_EQ(port->send(synth, Bytes{0x90, 60, 100}), midierr::kOk);
    EXPECT_EQ(port->send(portB, Bytes{0xB0, 7, 100}), midierr::kOk);
    ASSERT_EQ(mapper->sent.size(), 1u);
    // The mapper is device 0 of its own backend, whatever id the caller used to open it. Numbered
    // devices keep their index, so the second pair holds 1.
    EXPECT_EQ(mapper->sent[0], (std::pair<int, Bytes>{0, {0x90, 60, 100}}));
    ASSERT_EQ(devices->sent.size(), 1u);
    EXPECT_EQ(devices->sent[0], (std::pair<int, Bytes>{1, {0xB0, 7, 100}}));
}

// An open that returns while its device is still being made: the messages wait and reach the device in
// order, first thing once it is ready (at the send that finds it so, or at settle).
TEST_F(SystemMidiOutTest, MessagesSentWhileTheDeviceIsMadeReachItInOrderOnceItIsReady) {
    // With this flag set, open returns kOk before the fake's device is ready. The made flag then
    // decides when a send finds it ready.
    mapper->beingMade = true;
    DeviceHandle handle = 0;
    ASSERT_EQ(port->open(handle, kMidiMapper), midierr::kOk);
    EXPECT_EQ(port->send(handle, Bytes{0xB0, 7, 90}), midierr::kOk);
    const std::vector<std::uint8_t> systemOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    // Preparing has to succeed on a pending device too, or a system-exclusive message could not
    // join the waiting ones.
    ASSERT_EQ(port->prepareLong(handle, systemOn), midierr::kOk);
    EXPECT_EQ(port->send(handle, systemOn), midierr::kOk);
    EXPECT_TRUE(mapper->sent.empty()) << "nothing reaches a device before it is made";

    mapper->made = true;
    // This send finds the device ready, so it first passes on the two waiting messages and then
    // its own. The fake ends up with three messages in the order they were given.
    EXPECT_EQ(port->send(handle, Bytes{0x90, 60, 100}), midierr::kOk);
    using Bytes = std::vector<std::uint8_t>;
    const std::vector<std::pair<int, Bytes>> inOrder = {
        {0, Bytes{0xB0, 7, 90}}, {0, systemOn}, {0, Bytes{0x90, 60, 100}}};
    EXPECT_EQ(mapper->sent, inOrder);
    EXPECT_EQ(port->settle(handle), midierr::kOk);
    // One open and one completion are logged, so neither the late send nor settle made the device
    // a second time.
    EXPECT_EQ(mapper->calls, (std::vector<std::string>{"open 0", "made 0"}));

    // A reset still releases the note that went out late.
    mapper->sent.clear();
    EXPECT_EQ(port->reset(handle), midierr::kOk);
    ASSERT_FALSE(mapper->sent.empty());
    // Only the first message is compared, because the pedal releases follow it. The note-on for
    // key 60 was sent in the same call that emptied the queue, and it still counts as sounding.
    EXPECT_EQ(mapper->sent.front().second, (Bytes{0x80, 60, 0}));

    // settle() waits when the device is not ready yet.
    DeviceHandle other = 0;
    // The mapper has to be closed before it can be opened again, since an open device is reported
    // as allocated.
    ASSERT_EQ(port->close(handle), midierr::kOk);
    mapper->made = false;
    mapper->sent.clear();
    ASSERT_EQ(port->open(other, kMidiMapper), midierr::kOk);
    EXPECT_EQ(port->send(other, Bytes{0xC0, 5}), midierr::kOk);
    EXPECT_TRUE(mapper->sent.empty());
    // No send follows to deliver the waiting program change, and made is still false. Settle
    // therefore has to complete the device itself and then pass the message on.
    EXPECT_EQ(port->settle(other), midierr::kOk);
    EXPECT_EQ(mapper->sent, (std::vector<std::pair<int, Bytes>>{{0, Bytes{0xC0, 5}}}));
}

TEST_F(SystemMidiOutTest, AnOpenThatFailsOnceTheDeviceIsMadeIsReportedBySettleAndClosesTheHandle) {
    mapper->beingMade = true;
    mapper->madeFailure = midierr::kNoSoundFont;
    mapper->madeFailureDetail = "no .sf2 file in /nowhere";
    DeviceHandle handle = 0;
    // The failure is not known yet at this point, so open reports success. A caller who needs the
    // real outcome has to ask settle.
    ASSERT_EQ(port->open(handle, kMidiMapper), midierr::kOk);
    mapper->made = true;
    // Sends after the failure are dropped quietly: settle reports it, once.
    EXPECT_EQ(port->send(handle, Bytes{0x90, 60, 100}), midierr::kOk);
    EXPECT_EQ(port->settle(handle), midierr::kNoSoundFont);
    // The backend's detail is still available after the failed device was closed, and it is
    // appended in brackets to the plain description.
    EXPECT_EQ(port->errorText(midierr::kNoSoundFont),
              describeMidiResult(midierr::kNoSoundFont) + " (no .sf2 file in /nowhere)");
    EXPECT_TRUE(mapper->sent.empty());
    // A failed open leaves nothing open.
    EXPECT_EQ(port->send(handle, Bytes{0x90, 60, 100}), midierr::kInvalidHandle);
    EXPECT_EQ(port->close(handle), midierr::kInvalidHandle);
    // The device opens afresh.
    mapper->madeFailure = midierr::kOk;
    ASSERT_EQ(port->open(handle, kMidiMapper), midierr::kOk);
    // The fake still completes its devices late, so the kOk from open is not enough and settle has
    // to confirm it.
    EXPECT_EQ(port->settle(handle), midierr::kOk);
}

TEST_F(SystemMidiOutTest, FailedOpenLeavesTheHandleAsItWasAndExplainsItself) {
    // The handle starts with a non-zero value, so the test can tell an untouched handle from one
    // that was set to 0.
    DeviceHandle handle = 0x4711;
    mapper->openFailure = midierr::kNoSoundFont;
    mapper->openFailureDetail = "no .sf2 file in /nowhere";
    EXPECT_EQ(port->open(handle, kMidiMapper), midierr::kNoSoundFont);
    EXPECT_EQ(handle, 0x4711u);
    EXPECT_EQ(port->errorText(midierr::kNoSoundFont),
              describeMidiResult(midierr::kNoSoundFont) + " (no .sf2 file in /nowhere)");
    // Another code gets the plain description: the detail belongs to the failure it came with.
    EXPECT_EQ(port->errorText(midierr::kError), describeMidiResult(midierr::kError));

    // These ids lie on both sides of the valid range: -2 is not the mapper, 2 is one past the last
    // device and 99 is far beyond it. The handle is checked after each attempt, as every refusal
    // must leave it alone.
    for (int id : {-2, 2, 99}) {
        EXPECT_EQ(port->open(handle, id), midierr::kBadDeviceId) << "id " << id;
        EXPECT_EQ(handle, 0x4711u);
    }
}

TEST_F(SystemMidiOutTest, AnOpenDeviceIsAllocatedUntilClosed) {
    const DeviceHandle first = openDevice(0);
    DeviceHandle second = 0;
    EXPECT_EQ(port->open(second, 0), midierr::kAllocated);
    // The refused open wrote nothing to its output, so this handle keeps its initial 0.
    EXPECT_EQ(second, 0u);

    EXPECT_EQ(port->close(first), midierr::kOk);
    // The count is 1 because the refused second open did not disturb the first connection. Only
    // the explicit close ended it.
    EXPECT_EQ(devices->closed, 1);
    EXPECT_EQ(port->open(second, 0), midierr::kOk);
    EXPECT_NE(second, first);  // a stale handle never reaches the new connection
    // Device 0 is open again here, yet the old handle is still refused. Validity goes with the
    // handle and not with the device behind it.
    EXPECT_EQ(port->send(first, Bytes{0xB0, 7, 0}), midierr::kInvalidHandle);
}

TEST_F(SystemMidiOutTest, DestroyingThePortClosesWhatIsOpenBeforeTheBackendsGo) {
    openDevice(kMidiMapper);
    openDevice(0);
    std::vector<std::string> lifeLog;
    // The log is attached after both opens, so it holds nothing but the closes and the end of the
    // backends.
    mapper->lifeLog = &lifeLog;
    devices->lifeLog = &lifeLog;
    // The port is destroyed inside the test because the log is a local variable. Left to the
    // fixture, the fakes would write to it after it had gone.
    port.reset();
    EXPECT_EQ(lifeLog, (std::vector<std::string>{"closed", "closed", "backend gone", "backend gone"}));
}

// One port call wrapped in a common signature, so that the same check runs for each of them. Calls
// that need no message ignore the last argument.
struct HandleCase {
    const char* what;
    std::function<MidiResult(MidiOutPort&, DeviceHandle, MessageBytes)> call;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the object's raw bytes.
void PrintTo(const HandleCase& c, std::ostream* out) { *out << c.what; }

class ClosedHandleTest : public SystemMidiOutTest, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(ClosedHandleTest, EveryCallOnNoOrAClosedDeviceIsInvalidHandleAndSendsNothing) {
    const DeviceHandle closed = openDevice(0);
    ASSERT_EQ(port->close(closed), midierr::kOk);
    // The message is complete and well formed, so a refusal can only come from the handle.
    static const std::uint8_t kSysEx[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    // The three handles are the zero of a device that was not opened, one that was valid until its
    // close, and a number the port did not give out.
    for (DeviceHandle handle : {DeviceHandle{0}, closed, DeviceHandle{0xBAD}})
        EXPECT_EQ(GetParam().call(*port, handle, kSysEx), midierr::kInvalidHandle) << "handle " << handle;
    EXPECT_TRUE(devices->sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ClosedHandleTest,
    ::testing::Values(
        HandleCase{"close", [](MidiOutPort& p, DeviceHandle h, MessageBytes) { return p.close(h); }},
        HandleCase{"short",
                   [](MidiOutPort& p, DeviceHandle h, MessageBytes) {
                       // The suite passes in a system-exclusive message, so the short case brings
                       // its own three bytes.
                       return p.send(h, Bytes{0xB0, 0x07, 0x64});
                   }},
        HandleCase{"reset", [](MidiOutPort& p, DeviceHandle h, MessageBytes) { return p.reset(h); }},
        HandleCase{"prepare",
                   [](MidiOutPort& p, DeviceHandle h, MessageBytes m) { return p.prepareLong(h, m); }},
        HandleCase{"long", [](MidiOutPort& p, DeviceHandle h, MessageBytes m) { return p.send(h, m); }},
        HandleCase{"unprepare",
                   [](MidiOutPort& p, DeviceHandle h, MessageBytes m) { return p.unprepareLong(h, m); }}),
    [](const auto& info) { return std::string(info.param.what); });

// --- system-exclusive messages ---

class SystemExclusiveTest : public SystemMidiOutTest {
  protected:
    // The base fixture is constructed first, so the port already exists when this initializer
    // opens device 0.
    SystemExclusiveTest() : handle(openDevice(0)) {}

    Bytes message{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x10, 0xF7};
    DeviceHandle handle;
};

TEST_F(SystemExclusiveTest, PrepareSendUnprepareSendsTheMessagesBytesExactly) {
    EXPECT_EQ(port->prepareLong(handle, message), midierr::kOk);
    // Long messages go through the same send as short ones. The prepare before it and the
    // unprepare after it put nothing on the wire, as the single recorded message shows.
    EXPECT_EQ(port->send(handle, message), midierr::kOk);
    EXPECT_EQ(port->unprepareLong(handle, message), midierr::kOk);
    ASSERT_EQ(devices->sent.size(), 1u);
    EXPECT_EQ(devices->sent[0].second, message);
}

TEST_F(SystemExclusiveTest, OnlyAWholeSystemExclusiveMessageCanBePrepared) {
    // The four refusals are an empty message, a start without its 0xF7, a channel message, and an
    // end byte without a start.
    for (const Bytes& refused :
         {Bytes{}, Bytes{0xF0, 0x43, 0x10, 0x4C}, Bytes{0xB0, 0x07, 0x64}, Bytes{0xF7}})
        EXPECT_EQ(port->prepareLong(handle, refused), midierr::kInvalidParam) << refused.size() << " bytes";
    EXPECT_TRUE(devices->sent.empty());
}

TEST_F(SystemExclusiveTest, AFailedSendCarriesTheDevicesWords) {
    devices->sendFailure = midierr::kError;
    ASSERT_EQ(port->prepareLong(handle, message), midierr::kOk);
    EXPECT_EQ(port->send(handle, message), midierr::kError);
    // The text in brackets comes from the fake device. A failed send keeps its detail for
    // errorText just as a failed open does.
    EXPECT_EQ(port->errorText(midierr::kError),
              describeMidiResult(midierr::kError) + " (fake device refused)");
}

TEST_F(SystemExclusiveTest, TheSendProceduresReachTheDeviceWithoutAnErrorBox) {
    SharedState state;
    // The send procedures take their device from the shared state, so the handle opened by the
    // fixture has to be stored there first.
    state.MidiOutHandle = handle;
    std::vector<std::string> boxes;
    // The pause callback does nothing, so the test does not wait between messages.
    modAPIMidi midi(
        *port, state, [](int) {}, [&boxes](const std::string& text) { boxes.push_back(text); });
    midi.SendSysEx(message);
    midi.SendControlChange(7, 100, 0);
    midi.SendProgramChange(5, 9);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(devices->sent.size(), 3u);
    EXPECT_EQ(devices->sent[0].second, message);
    EXPECT_EQ(devices->sent[1].second, (Bytes{0xB0, 0x07, 0x64}));
    // Program 5 on channel index 9 becomes 0xC0 | 9 = 0xC9 followed by 0x05. There is no third
    // byte, since the port would refuse one.
    EXPECT_EQ(devices->sent[2].second, (Bytes{0xC9, 0x05}));
}

// --- the form of a message ---

struct FormCase {
    const char* what;
    Bytes bytes;
    // Selects the expected outcome: true means the bytes arrive unchanged, false means
    // kInvalidParam and nothing sent.
    bool wellFormed;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.what; }

class MessageFormTest : public SystemMidiOutTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(MessageFormTest, AWellFormedMessageGoesOutAsItIsAndAnyOtherIsRefused) {
    const DeviceHandle handle = openDevice(0);
    const MidiResult result = port->send(handle, GetParam().bytes);
    // A refusal has to happen before the device is reached, so an empty list is checked along with
    // the result.
    if (!GetParam().wellFormed) {
        EXPECT_EQ(result, midierr::kInvalidParam);
        EXPECT_TRUE(devices->sent.empty());
    } else {
        EXPECT_EQ(result, midierr::kOk);
        ASSERT_EQ(devices->sent.size(), 1u);
        EXPECT_EQ(devices->sent[0].second, GetParam().bytes);
    }
}

// The status byte fixes the length. 0xC9 takes one data byte, so C9 05 passes and C9 05 00 is
// refused, while 0x90 takes two, so 90 3C is too short. The names become part of the test names
// and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageFormTest,
    ::testing::Values(
        FormCase{"control_change", {0xB0, 0x07, 0x64}, true},
        FormCase{"program_change_two_bytes", {0xC9, 0x05}, true},
        FormCase{"program_change_three_bytes", {0xC9, 0x05, 0x00}, false},
        FormCase{"channel_pressure_two_bytes", {0xD3, 0x40}, true},
        FormCase{"pitch_bend", {0xE0, 0x00, 0x40}, true}, FormCase{"note_on", {0x90, 0x3C, 0x7F}, true},
        FormCase{"note_off", {0x8F, 0x3C, 0x00}, true}, FormCase{"note_on_short", {0x90, 0x3C}, false},
        FormCase{"key_pressure", {0xA1, 0x3C, 0x20}, true},
        FormCase{"song_position", {0xF2, 0x01, 0x02}, true}, FormCase{"song_select", {0xF3, 0x03}, true},
        FormCase{"clock", {0xF8}, true}, FormCase{"system_reset", {0xFF}, true},
        FormCase{"no_status", {0x3C, 0x07, 0x64}, false}, FormCase{"empty", {}, false},
        FormCase{"sysex_unended", {0xF0, 0x43, 0x10}, false}, FormCase{"sysex_end_alone", {0xF7}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// --- reset ---

/// Sustain, sostenuto and soft pedal released, channel by channel.
std::vector<Bytes> allPedalsOff() {
    std::vector<Bytes> messages;
    // Sixteen channels with three pedals each make 48 messages. The channel is the outer loop
    // because the comparison depends on the order.
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        // The cast is needed because the bitwise or yields an int, which a braced list of bytes
        // would reject as narrowing. Channel index 15 gives 0xBF.
        for (std::uint8_t pedal : {64, 66, 67}) messages.push_back({std::uint8_t(0xB0 | channel), pedal, 0});
    }
    return messages;
}

// Drops the device index and skips the first messages, so a test can look at what a reset added.
// If nothing was added the result is empty.
std::vector<Bytes> sentBytes(const FakeBackend& backend, std::size_t from) {
    std::vector<Bytes> out;
    for (std::size_t i = from; i < backend.sent.size(); ++i) out.push_back(backend.sent[i].second);
    return out;
}

TEST_F(SystemMidiOutTest, ResetStopsTheSoundingNotesInOrderThenReleasesThePedals) {
    const DeviceHandle handle = openDevice(0);
    for (const Bytes& message : {Bytes{0x9F, 70, 90},   // channel 16, sounding
                                 Bytes{0x90, 64, 100},  // stopped by velocity 0 below
                                 Bytes{0x90, 60, 100},  // sounding
                                 Bytes{0x93, 10, 1},    // sounding
                                 Bytes{0x99, 38, 127},  // stopped by note-off below
                                 Bytes{0x90, 64, 0}, Bytes{0x89, 38, 64}, Bytes{0xB0, 64, 127}}) {
        ASSERT_EQ(port->send(handle, message), midierr::kOk);
    }
    const std::size_t before = devices->sent.size();
    EXPECT_EQ(port->reset(handle), midierr::kOk);

    // The expected order follows the channel and not the sending: 0x9F went out first but its note
    // is released last. Key 64 on channel 0 and key 38 on channel 9 are absent, because a note-on
    // with velocity 0 and a note-off both ended them earlier.
    std::vector<Bytes> expected = {{0x80, 60, 0}, {0x83, 10, 0}, {0x8F, 70, 0}};
    for (const Bytes& message : allPedalsOff()) expected.push_back(message);
    EXPECT_EQ(sentBytes(*devices, before), expected);

    // The notes are silenced once: a second reset only releases the pedals again.
    const std::size_t afterFirst = devices->sent.size();
    EXPECT_EQ(port->reset(handle), midierr::kOk);
    EXPECT_EQ(sentBytes(*devices, afterFirst), allPedalsOff());
}

TEST_F(SystemMidiOutTest, ANoteThatFailedToGoOutIsNotSilencedLater) {
    const DeviceHandle handle = openDevice(0);
    devices->sendFailure = midierr::kError;
    EXPECT_EQ(port->send(handle, Bytes{0x90, 60, 100}), midierr::kError);
    // The fault is lifted so that the reset can get through. A note-off for key 60 would then be
    // visible if the failed note-on had been remembered.
    devices->sendFailure = midierr::kOk;
    EXPECT_EQ(port->reset(handle), midierr::kOk);
    EXPECT_EQ(sentBytes(*devices, 0), allPedalsOff());
}

TEST_F(SystemMidiOutTest, EachDeviceKeepsItsOwnSoundingNotes) {
    const DeviceHandle a = openDevice(0);
    const DeviceHandle b = openDevice(1);
    ASSERT_EQ(port->send(a, Bytes{0x90, 60, 100}), midierr::kOk);
    // Both devices record into the same list, so the note sent to the first one is removed before
    // the second is reset.
    devices->sent.clear();
    EXPECT_EQ(port->reset(b), midierr::kOk);
    EXPECT_EQ(sentBytes(*devices, 0), allPedalsOff());
}

}  // namespace
}  // namespace keyvora

// --- a JACK server that stops under the port ---

namespace keyvora {
namespace {

/// A server whose dropped link shows in the same log as the devices' closes.
class LoggedServer : public test::FakeServer {
  public:
    explicit LoggedServer(std::vector<std::string>& log) : log_(log) {}
    void dropLostClient() override {
        // The entry is written before the base class acts, so the log shows whether the device's
        // close came earlier.
        log_.push_back("server link dropped");
        FakeServer::dropLostClient();
    }

  private:
    std::vector<std::string>& log_;
};

// The port here also gets a server. The numbered devices depend on it and the mapper does not, so
// stopping it must affect only one of the two handles opened below.
class ServerLossTest : public ::testing::Test {
  protected:
    ServerLossTest() {
        auto mapperBackend = std::make_unique<FakeBackend>(std::vector<std::string>{"MIDI Mapper"});
        auto deviceBackend = std::make_unique<FakeBackend>(std::vector<std::string>{"Yamaha XG", "Other"});
        mapper = mapperBackend.get();
        devices = deviceBackend.get();
        devices->viaJack = true;  // the system's ports go through JACK; the synthesizer plays elsewhere
        // Only the numbered devices write to the log at first. A test that wants to see the
        // mapper's close has to attach it.
        devices->lifeLog = &log;
        server = std::make_shared<LoggedServer>(log);
        // The server is shared with the port, and the fixture keeps its own reference to be able
        // to stop it.
        port = std::make_unique<SystemMidiOut>(std::move(mapperBackend), std::move(deviceBackend), server);
        port->setLossListener([this] { ++lossReports; });
        EXPECT_EQ(port->open(yamaha, 0), midierr::kOk);
        EXPECT_EQ(port->open(synth, kMidiMapper), midierr::kOk);
    }

    // Members are destroyed in reverse order. The log is declared first so that it outlives the
    // port, whose closing connections still write to it.
    std::vector<std::string> log;
    FakeBackend* mapper = nullptr;
    FakeBackend* devices = nullptr;
    std::shared_ptr<LoggedServer> server;
    std::unique_ptr<SystemMidiOut> port;
    DeviceHandle yamaha = 0;
    DeviceHandle synth = 0;
    int lossReports = 0;
};

TEST_F(ServerLossTest, TheLostDeviceIsClosedBeforeTheServersLinkAndRefusesEverySend) {
    server->stop();
    // The report is checked right after the stop without any waiting, so the listener has to run
    // within that call, and exactly once.
    EXPECT_EQ(lossReports, 1);
    EXPECT_TRUE(port->lost(yamaha));
    EXPECT_FALSE(port->lost(synth));
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "server link dropped"}));

    // The result is kNoDriver and not kInvalidHandle: the lost handle is still known to the port
    // until its owner closes it.
    EXPECT_EQ(port->send(yamaha, Bytes{0x90, 60, 127}), midierr::kNoDriver);
    EXPECT_NE(port->errorText(midierr::kNoDriver).find("the JACK server has stopped"), std::string::npos);
    EXPECT_TRUE(devices->sent.empty());
    // The synthesizer does not go with the server.
    EXPECT_EQ(port->send(synth, Bytes{0x90, 60, 127}), midierr::kOk);
    EXPECT_EQ(mapper->sent.size(), 1u);
}

TEST_F(ServerLossTest, ALostDeviceClosesAndOpensAgainWhenTheServerIsBack) {
    EXPECT_EQ(port->send(yamaha, Bytes{0x90, 60, 127}), midierr::kOk);
    server->stop();
    DeviceHandle again = 0;
    EXPECT_EQ(port->open(again, 0), midierr::kAllocated);  // until the lost handle is closed
    EXPECT_EQ(port->close(yamaha), midierr::kOk);
    EXPECT_EQ(port->open(again, 0), midierr::kOk);
    EXPECT_FALSE(port->lost(again));
    EXPECT_EQ(port->send(again, Bytes{0x80, 60, 0}), midierr::kOk);
    // The note sent before the loss is still in the list, so only the last entry is compared. It
    // shows that the new handle reaches device 0.
    EXPECT_EQ(devices->sent.back(), (std::pair<int, Bytes>{0, {0x80, 60, 0}}));
}

TEST_F(ServerLossTest, DestroyingThePortAfterTheLossClosesEachConnectionOnce) {
    // From here on the mapper's close appears in the same log, which makes a second close of the
    // lost device easy to tell apart by count.
    mapper->lifeLog = &log;
    server->stop();
    port.reset();
    // The JACK device was closed at the loss, the synthesizer now; then the backends go.
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "server link dropped", "closed", "backend gone",
                                             "backend gone"}));
}

}  // namespace
}  // namespace keyvora
