// SPDX-License-Identifier: GPL-3.0-or-later
// A JACK server that stops under a running window: nothing crashes, the status bar says the output was
// lost, the device menu opens outputs again (the same JACK port once its server is back), and closing
// the window ends cleanly. End to end: the real port, a JACK server and a MIDI recorder of the test's own.

#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/Form1.h"
#include "core/performance/NoteEngine.h"
#include "support/JackMidiRecorder.h"
#include "support/JackTestServer.h"
#include "support/SystemPort.h"
#include "ui/performance/OnScreenKeyboard.h"

namespace keyvora {
namespace {

using test::MidiBytes;

constexpr auto kLossWait = 10000;  // ms for the window to hear of the loss

class JackServerLossTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        port = test::createSystemMidiOut({KEYVORA_TEST_PLUGIN_DIR});
    }

    void load() {
        Form1::Services services;
        services.port = port.get();
        services.pause = [](int) {};
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = dataFolder.path();
        form = std::make_unique<Form1>(std::move(services));
        ASSERT_TRUE(form->Form_Initialize());
        form->Form_Load();
        form->show();
    }

    bool statusSaysLost() const {
        return form->view().controls.StatusBar1->currentMessage().contains("was lost");
    }

    test::JackTestServer server;  // declared first: stopped after every client has gone
    QTemporaryDir dataFolder;
    std::unique_ptr<MidiOutPort> port;
    std::vector<std::string> boxes;
    std::unique_ptr<Form1> form;  // declared after the port it uses
};

TEST_F(JackServerLossTest, TheJackPortIsLostThenOpenedAgainOnceItsServerIsBack) {
    auto recorder = std::make_unique<test::JackMidiRecorder>("Yamaha XG Recorder");
    ASSERT_TRUE(recorder->ok());
    load();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    const int item = form->view().state.CurrentDeviceId + 1;
    ASSERT_EQ(form->view().controls.menu.Device[item]->text(), "Yamaha XG Recorder:midi_in");
    form->view().performance.noteEngine->StartNote(24, -1);  // held
    // After the start-up reset: 48 pedal releases, XG System On, ten sliders and the Ins list's three.
    constexpr std::size_t kStartUpReset = 48 + 1 + 10 + 3;
    std::vector<MidiBytes> got = recorder->waitForMessages(kStartUpReset + 1);
    ASSERT_EQ(got.size(), kStartUpReset + 1);
    EXPECT_EQ(got.back(), (MidiBytes{0x90, 0x24, 0x7F}));

    recorder.reset();
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusSaysLost(); }, kLossWait));
    QStatusBar* status = form->view().controls.StatusBar1;
    EXPECT_EQ(
        status->currentMessage(),
        "The MIDI output \"Yamaha XG Recorder:midi_in\" was lost (its JACK server stopped). Choose one in "
        "the MIDI Device menu.");
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->currentMessage()), status->width())
        << "the whole line fits the status bar";
    EXPECT_FALSE(form->view().controls.keyboard->isDown(24)) << "the lost note no longer sounds";
    EXPECT_FALSE(form->view().controls.menu.Device[item]->isChecked())
        << "no device is in use until one is chosen";
    form->view().performance.noteEngine->StartNote(26, -1);  // played into the void, silently
    EXPECT_TRUE(boxes.empty());

    // The server and the device come back: choosing the device's item opens it as usual.
    ASSERT_TRUE(server.start());
    recorder = std::make_unique<test::JackMidiRecorder>("Yamaha XG Recorder");
    ASSERT_TRUE(recorder->ok());
    form->view().controls.menu.Device[item]->trigger();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_TRUE(form->view().controls.menu.Device[item]->isChecked());
    EXPECT_EQ(recorder->connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
    form->view().performance.noteEngine->StopNote(26, -1);
    form->view().performance.noteEngine->StartNote(28, -1);
    // After the reset of the new open: 48 pedal releases, XG System On and the Ins list's three.
    constexpr std::size_t kOpenReset = 48 + 1 + 3;
    got = recorder->waitForMessages(kOpenReset + 2);
    ASSERT_EQ(got.size(), kOpenReset + 2);
    EXPECT_EQ(std::vector<MidiBytes>(got.end() - 2, got.end()),
              (std::vector<MidiBytes>{{0x80, 0x26, 0x00}, {0x90, 0x28, 0x7F}}));

    // Lost once more, then the window closes: no crash, and the close sends nothing anywhere.
    recorder.reset();
    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusSaysLost(); }, kLossWait));
    form->close();
    form.reset();
    port.reset();
}

TEST_F(JackServerLossTest, TheBuiltInSynthesizerPlayingThroughJackIsLostAndTheMapperChosenAgain) {
    load();
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_EQ(form->view().state.CurrentDeviceId, kMidiMapper);
    form->view().performance.noteEngine->StartNote(24, -1);

    server.stop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return statusSaysLost(); }, kLossWait));
    EXPECT_NE(form->view().controls.StatusBar1->currentMessage().indexOf("\"MIDI Mapper\" was lost"), -1);
    EXPECT_FALSE(form->view().controls.menu.Device[0]->isChecked());

    // With no JACK server the built-in synthesizer looks for another audio output; whether it finds
    // one depends on the machine, and without one the open reports it in the usual box.
    form->view().controls.menu.Device[0]->trigger();
    EXPECT_TRUE(form->view().controls.menu.Device[0]->isChecked());
    for (const std::string& box : boxes)
        EXPECT_EQ(box.rfind("Error in opening MIDI device\r\n", 0), 0u) << box;
    form->close();
    form.reset();
    port.reset();
}

}  // namespace
}  // namespace keyvora
