// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI controller through Keyvora to the tone generator, end to end under a JACK server of the test's
// own: the window started with --midi-in as the program starts it, a JACK client that plays the
// controller, and a "Yamaha" JACK client that records what the device receives.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <chrono>

#include "support/JackMidiRecorder.h"
#include "support/JackMidiSender.h"
#include "support/JackTestServer.h"
#include "support/SystemWindow.h"

namespace keyvora {
namespace {

using test::MidiBytes;

class InputJackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dataFolder.isValid());
        yamahaClient = std::make_unique<test::JackMidiRecorder>("Yamaha XG Recorder");
        keystationClient = std::make_unique<test::JackMidiSender>("Keystation Test");
        ASSERT_TRUE(yamaha().ok());
        ASSERT_TRUE(keystation().ok());
        midi = createSystemMidi({KEYVORA_TEST_PLUGIN_DIR});
    }

    /// Starts the window as `keyvora --midi-in Keystation` would and waits for the load's reset to arrive.
    void load(const QStringList& arguments) {
        form = test::startSystemWindow(midi, dataFolder.path(), boxes, arguments);
        // The reset of the load: 48 pedal releases, XG System On, ten sliders, bank and program. With the
        // pauses left out it goes in one burst right after the connection is made, which a test server
        // without real-time threads on a busy machine sometimes carries only from a later cycle on (the
        // start-up tests check the reset itself): what counts here is what comes after its last message.
        const std::vector<MidiBytes> reset = waitFor(62);
        ASSERT_FALSE(reset.empty());
        ASSERT_EQ(reset.back(), (MidiBytes{0xC0, 0x00})) << "the reset's program change";
        afterReset = reset.size();
    }

    /// Lets the window run until the device has received `count` messages in all.
    std::vector<MidiBytes> waitFor(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<MidiBytes> got;
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            got = yamaha().waitForMessages(count, std::chrono::milliseconds(5));
            if (got.size() >= count) break;
        }
        return got;
    }
    std::vector<MidiBytes> since(const std::vector<MidiBytes>& all) const {
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(afterReset, all.size())), all.end()};
    }

    test::JackTestServer server;  // declared first: stopped after every client has gone
    QTemporaryDir dataFolder;
    std::unique_ptr<test::JackMidiRecorder> yamahaClient;
    std::unique_ptr<test::JackMidiSender> keystationClient;
    test::JackMidiRecorder& yamaha() { return *yamahaClient; }
    test::JackMidiSender& keystation() { return *keystationClient; }
    SystemMidi midi;
    std::vector<std::string> boxes;
    std::unique_ptr<Form1> form;  // declared after the port and sources it uses
    std::size_t afterReset = 0;
};

TEST_F(InputJackTest, TheControllerPlaysThroughToTheYamahaDevice) {
    load({"keyvora", "--midi-in", "Keystation"});
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(form->view().performance.midiInput->chosen(), "Keystation Test:midi_out");

    for (const MidiBytes& message : std::vector<MidiBytes>{{0x90, 0x3C, 0x64},
                                                           {0x80, 0x3C, 0x00},
                                                           {0x94, 0x40, 0x50},
                                                           {0x84, 0x40, 0x00},
                                                           {0xB0, 0x01, 0x40},
                                                           {0xE0, 0x00, 0x50}})
        keystation().send(message);
    EXPECT_EQ(since(waitFor(afterReset + 6)), (std::vector<MidiBytes>{{0x90, 0x3C, 0x64},
                                                                      {0x80, 0x3C, 0x00},
                                                                      {0x90, 0x40, 0x50},
                                                                      {0x80, 0x40, 0x00},
                                                                      {0xB0, 0x01, 0x40},
                                                                      {0xE0, 0x00, 0x50}}));
}

TEST_F(InputJackTest, ANoteHeldWhenTheControllersClientClosesGetsItsNoteOff) {
    load({"keyvora", "--midi-in", "keySTATION"});
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    keystation().send({0x90, 0x3C, 0x64});
    EXPECT_EQ(since(waitFor(afterReset + 1)), (std::vector<MidiBytes>{{0x90, 0x3C, 0x64}}));
    keystation().flush();
    keystation().close();
    EXPECT_EQ(since(waitFor(afterReset + 2)),
              (std::vector<MidiBytes>{{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}));
    EXPECT_TRUE(form->view().performance.midiInput->chosen().empty());
}

TEST_F(InputJackTest, TheSourcesListLeavesOutKeyvorasOwnPorts) {
    load({"keyvora"});
    const std::vector<std::string>& sources = form->view().performance.midiInput->listSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Keystation Test:midi_out"), sources.end());
    for (const std::string& name : sources) EXPECT_NE(name.rfind("Keyvora", 0), 0u) << name;
    EXPECT_TRUE(form->view().performance.midiInput->chosen().empty())
        << "nothing is connected without a choice";
}

// Keyvora's own input port takes MIDI in, as a device does, but sending to it would play back into
// Keyvora: the output devices leave it out.
TEST_F(InputJackTest, TheOutputDevicesLeaveOutKeyvorasOwnInput) {
    load({"keyvora", "--midi-in", "Keystation"});
    ASSERT_FALSE(form->view().performance.midiInput->chosen().empty());
    std::vector<std::string> devices;
    for (int id = 0, count = midi.port->deviceCount(); id < count; ++id)
        devices.push_back(midi.port->productName(id));
    EXPECT_NE(std::find(devices.begin(), devices.end(), "Yamaha XG Recorder:midi_in"), devices.end());
    for (const std::string& name : devices) EXPECT_NE(name.rfind("Keyvora", 0), 0u) << name;
}

TEST_F(InputJackTest, TheServerGoingAwayDisconnectsTheSourceAndJackCanBeAskedAgain) {
    load({"keyvora", "--midi-in", "Keystation"});
    ASSERT_FALSE(form->view().performance.midiInput->chosen().empty());
    keystationClient.reset();
    yamahaClient.reset();
    server.stop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!form->view().performance.midiInput->chosen().empty() &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    EXPECT_TRUE(form->view().performance.midiInput->chosen().empty());
    // Every client of the lost server has closed: asking JACK again (no server now) is safe.
    EXPECT_TRUE(form->view().performance.midiInput->listSources().empty() ||
                std::none_of(form->view().performance.midiInput->sources().begin(),
                             form->view().performance.midiInput->sources().end(),
                             [](const std::string& name) { return name.rfind("Keystation", 0) == 0; }));
    ASSERT_TRUE(server.start());
    test::JackMidiSender again("Keystation Test");
    ASSERT_TRUE(again.ok());
    const std::vector<std::string>& sources = form->view().performance.midiInput->listSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), "Keystation Test:midi_out"), sources.end());
}

}  // namespace
}  // namespace keyvora
