// SPDX-License-Identifier: GPL-3.0-or-later
// The sound controls end to end: the window on the real MIDI port, a JACK server of the test's own and a
// JACK MIDI client named "Yamaha ..." that records what the tone generator would receive.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/Form1.h"
#include "support/JackMidiRecorder.h"
#include "support/JackTestServer.h"
#include "support/ScrollBarParts.h"
#include "support/SystemPort.h"
#include "ui/controls/ClickLabel.h"
#include "ui/sound/SoundPanel.h"

namespace keyvora::test {
namespace {

using Messages = std::vector<MidiBytes>;

/// Centre of a slider's right arrow, in the slider's coordinates.
QPoint rightArrow(QScrollBar* bar) { return scrollBarPartCentre(bar, QStyle::SC_ScrollBarAddLine); }

// The order of set-up matters: the server runs first, the recorder joins it, and then the window
// loads, so that there is a port for the window to connect to. Everything checked later is what
// the recorder received, not what the window believes it sent.
TEST(SoundJackTest, AnArrowClickAndAPitchReleaseReachTheYamahaPort) {
    JackTestServer server;
    ASSERT_TRUE(server.start());
    JackMidiRecorder yamaha("Yamaha XG Module");
    ASSERT_TRUE(yamaha.ok());
    QTemporaryDir dataFolder;
    std::unique_ptr<MidiOutPort> port = test::createSystemMidiOut({KEYVORA_TEST_PLUGIN_DIR});
    std::vector<std::string> boxes;
    int pauses = 0;
    {
        // The services hold a bare pointer to the port and references to the locals above, so the
        // form lives in this inner block and is destroyed before them.
        Form1::Services services;
        services.port = port.get();
        // The pause counts its calls and waits for nothing, which keeps the test quick.
        services.pause = [&pauses](int) { ++pauses; };
        services.messageBox = [&boxes](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = dataFolder.path();
        Form1 form(std::move(services));
        ASSERT_TRUE(form.Form_Initialize());
        form.Form_Load();
        ASSERT_EQ(yamaha.connections(1), std::vector<std::string>{"Keyvora MIDI:out"});
        form.view().controls.menu.mnuViewAdvanced->trigger();
        form.show();
        // The count of start-up messages is kept as the offset at which the test's own messages
        // begin.
        const std::size_t before = yamaha.waitForMessages(0, std::chrono::milliseconds(200)).size();
        pauses = 0;

        // The channel counts from zero: 3 appears as the 03 in the Panpot message and as the low
        // half of B3 and E3. The Transpose message carries no channel.
        form.view().state.CurrentChannel = 3;
        QScrollBar* transpose = form.view().controls.sound->slider(SoundSlider::Transpose);
        QTest::mouseClick(transpose, Qt::LeftButton, {}, rightArrow(transpose));
        EXPECT_EQ(form.view().controls.sound->label(SoundSlider::Transpose)->text(), "Transpose = 1");
        QScrollBar* panpot = form.view().controls.sound->slider(SoundSlider::Panpot);
        QTest::mouseClick(panpot, Qt::LeftButton, {}, rightArrow(panpot));
        EXPECT_EQ(form.view().controls.sound->label(SoundSlider::Panpot)->text(), "Panpot = 1");

        // Setting 67 sends no bend of 67. It starts Timer1, whose ticks then send 66, 65 and 64.
        form.view().controls.sound->slider(SoundSlider::Pitch)->setValue(67);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.view().controls.sound->Timer1()->isActive(); }, 5000));

        // Ten is two slider messages, five controller messages ahead of the bend, and three bend
        // steps.
        const Messages all = yamaha.waitForMessages(before + 10);
        const Messages received(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(received, (Messages{
                                {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x06, 0x41, 0xF7},
                                {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x03, 0x0E, 0x41, 0xF7},
                                {0xB3, 101, 0},
                                {0xB3, 100, 0},
                                {0xB3, 6, 6},
                                {0xB3, 101, 127},
                                {0xB3, 100, 127},
                                {0xE3, 0, 66},
                                {0xE3, 0, 65},
                                {0xE3, 0, 64},
                            }));
        EXPECT_EQ(pauses, 10);  // one after every message
        EXPECT_EQ(form.view().controls.sound->label(SoundSlider::Pitch)->text(), "Pitch Bend");
        // The streamed front() is evaluated only when the check fails, so an empty list is never
        // read.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        form.close();
    }
}

}  // namespace
}  // namespace keyvora::test
