// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up with the real MIDI port and a JACK server of the test's own: the load opens the preferred
// JACK device, or the built-in synthesizer whose sound then goes to JACK.

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include "app/Form1.h"
#include "support/JackMidiRecorder.h"
#include "support/JackPorts.h"
#include "support/JackTestServer.h"
#include "support/SystemPort.h"

namespace keyvora {
namespace {

using test::jackPorts;
using test::JackPorts;
using test::jackPortsOnceConnected;

class StartupJackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dataFolder.isValid());
        port = test::createSystemMidiOut({KEYVORA_TEST_PLUGIN_DIR});
    }

    /// Builds the main window over the real port and runs its initialisation and load.
    void load() {
        Form1::Services services;
        services.port = port.get();
        services.pause = [this](int ms) { pauses.push_back(ms); };
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = dataFolder.path();
        form = std::make_unique<Form1>(std::move(services));
        ASSERT_TRUE(form->Form_Initialize());
        form->Form_Load();
    }

    /// Menu indexes of the checked Device items.
    std::vector<int> checkedItems() const {
        std::vector<int> checked;
        for (int i = 0; i < 10; ++i) {
            if (form->view().controls.menu.Device[i]->isChecked()) checked.push_back(i);
        }
        return checked;
    }

    test::JackTestServer server;  // declared first: stopped after every client has gone
    QTemporaryDir dataFolder;
    std::unique_ptr<MidiOutPort> port;
    std::vector<std::string> boxes;
    std::vector<int> pauses;
    std::unique_ptr<Form1> form;  // declared after the port it uses
};

TEST_F(StartupJackTest, OpensTheYamahaPortListedInTheDeviceMenu) {
    test::JackMidiRecorder other("Another Synth");
    test::JackMidiRecorder yamaha("Yamaha XG Recorder");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(yamaha.ok());
    load();

    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::vector<int> checked = checkedItems();
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(form->view().controls.menu.Device[checked[0]]->text(), "Yamaha XG Recorder:midi_in");
    EXPECT_EQ(form->view().state.CurrentDeviceId, checked[0] - 1);
    EXPECT_EQ(yamaha.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    EXPECT_TRUE(other.connections(0).empty());
    EXPECT_TRUE(jackPorts("^Keyvora:").names.empty()) << "the built-in synthesizer stays closed";
}

TEST_F(StartupJackTest, TheYamahaDeviceReceivesTheStartUpReset) {
    test::JackMidiRecorder yamaha("Yamaha XG Recorder");
    ASSERT_TRUE(yamaha.ok());
    load();
    ASSERT_TRUE(boxes.empty()) << boxes.front();

    // The device reset: no note sounds yet, so only the three pedals are released on every channel.
    std::vector<test::MidiBytes> expected;
    for (std::uint8_t status = 0xB0; status <= 0xBF; ++status) {
        for (std::uint8_t pedal : {0x40, 0x42, 0x43}) expected.push_back({status, pedal, 0x00});
    }
    expected.push_back({0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7});
    // The ten sliders whose design values differ from their defaults.
    expected.insert(expected.end(), {{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x11, 0x7F, 0xF7},
                                     {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x58, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x59, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x21, 0x00, 0xF7},
                                     {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x22, 0x00, 0xF7},
                                     {0xB0, 0x01, 0x00},
                                     {0xB0, 0x07, 0x64},
                                     {0xB0, 0x5B, 0x28},
                                     {0xB0, 0x5D, 0x00},
                                     {0xB0, 0x5E, 0x00}});
    expected.insert(expected.end(), {{0xB0, 0x00, 0x00}, {0xB0, 0x20, 0x00}, {0xC0, 0x00}});
    EXPECT_EQ(yamaha.waitForMessages(expected.size()), expected);
    // One pause before XG System On and one after each message that follows the device reset.
    EXPECT_EQ(pauses, std::vector<int>(expected.size() - 48 + 1, 50));
}

TEST_F(StartupJackTest, WithoutAYamahaPortTheBuiltInSynthesizerPlaysIntoJack) {
    load();

    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(checkedItems(), std::vector<int>{0});
    EXPECT_EQ(form->view().controls.menu.Device[0]->text(), "MIDI Mapper");
    EXPECT_EQ(form->view().state.CurrentDeviceId, kMidiMapper);
    const JackPorts synth = jackPortsOnceConnected("^Keyvora:", 2, 5000);
    EXPECT_EQ(synth.names, (std::vector<std::string>{"Keyvora:left", "Keyvora:right"}));
    EXPECT_EQ(synth.connections, (std::vector<std::string>{"system:playback_1", "system:playback_2"}));
}

}  // namespace
}  // namespace keyvora
