// SPDX-License-Identifier: GPL-3.0-or-later
// The "MIDI Input" menu on the main window, used with the mouse: choosing, the kept choice, the error box,
// a source that goes away, pauses of the panel and a flood.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "FakeMidiSources.h"
#include "app/Form1.h"
#include "app/Startup.h"
#include "core/sound/SoundModel.h"
#include "support/RecordingPort.h"
#include "ui/input/InputMenu.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/sound/SoundPanel.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a whole Form1 on a recording port and fake sources, and works its menus with mouse clicks.
// Bytes go from sources.play(), on a thread of its own, into the window's input queue; settle()
// lets the window take them, and port.sentMessages() shows what went on to the device. The form is
// null until start() has run, so each test calls it first.
class InputMenuTest : public ::testing::Test {
  protected:
    // May be called again after form.reset(): the config folder and the sources outlast the form,
    // so a second start finds the choice the first one kept. An empty midiIn leaves that choice in
    // force.
    void start(const std::string& midiIn = {}) {
        Form1::Services services;
        services.port = &port;
        // The pause is noted first and the hook runs inside it, so a test can let the controller
        // play while the panel is still in the middle of sending.
        services.pause = [this](int ms) {
            port.notePause(ms);
            if (duringPause) duringPause();
        };
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = folder.path();
        services.input = &sources;
        services.inputSetting = inputSettingFile(config.path());
        services.midiIn = midiIn;
        form = std::make_unique<Form1>(std::move(services));
        form->Form_Initialize();
        form->Form_Load();
        form->show();
        // ASSERT needs a function that returns void, and a failure here leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Drops what the load sent, so each test's expected list begins with its own first
        // message.
        port.clear();
    }

    /// Opens the MIDI Input menu with a click on its title and clicks the item with that caption.
    void clickItem(const QString& caption) { clickItem(form->view().controls.menu.MIDI_Input, caption); }
    /// Opens a menu of the menu bar with a click on its title and clicks the item with that caption.
    void clickItem(QMenu* menu, const QString& caption) {
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // Looked up only now that the menu is open: until its first opening the MIDI Input menu
        // holds nothing but None.
        QAction* item = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == caption) item = action;
        }
        ASSERT_NE(item, nullptr) << caption.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QCoreApplication::processEvents();
    }
    /// Captions of the menu's items and which is checked ("*").
    std::vector<std::string> shownItems() const {
        std::vector<std::string> out;
        for (QAction* item : form->view().controls.menu.MIDI_Input->actions())
            out.push_back((item->isChecked() ? QString("*") : QString()).append(item->text()).toStdString());
        return out;
    }
    // A missing key reads as an empty string, just as a stored empty one does, so an expected ""
    // does not tell the two apart.
    std::string kept() const {
        return QSettings(config.path() + "/keyvora.conf", QSettings::IniFormat)
            .value("MidiInput/source")
            .toString()
            .toStdString();
    }
    /// Lets the window take what the source sent.
    void settle() {
        // Several rounds, so that work one round puts off still gets its turn. Nothing here waits
        // for time to pass; that is enough because play() returns only once the bytes are handed
        // over.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    test::RecordingPort port;
    // Two names begin with "Keystation", so a prefix alone must pick by list order, and switching
    // between similar names can be tested.
    test::FakeMidiSources sources{{"Midi Through:Midi Through Port-0", "Keystation 49:Keystation MIDI 1",
                                   "Keystation 61:Keystation MIDI 1"}};
    QTemporaryDir folder;
    QTemporaryDir config;
    std::vector<std::string> boxes;
    std::function<void()> duringPause;
    // Declared last and so destroyed first: the form holds pointers to the port and the sources,
    // and closing a fake connection writes to its FakeMidiSources.
    std::unique_ptr<Form1> form;
};

TEST_F(InputMenuTest, NoneIsCheckedAtFirstStartAndAClickConnectsTheSourceAndKeepsIt) {
    start();
    EXPECT_EQ(shownItems(), std::vector<std::string>{"*None"});
    clickItem("Keystation 49:Keystation MIDI 1");
    EXPECT_TRUE(sources.connected());
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"None", "Midi Through:Midi Through Port-0",
                                                      "*Keystation 49:Keystation MIDI 1",
                                                      "Keystation 61:Keystation MIDI 1"}));
    EXPECT_EQ(kept(), "Keystation 49:Keystation MIDI 1");

    sources.play({0x90, 0x3C, 0x64});
    settle();
    // Note 0x3C is 60 and key 0 plays note 12, so the key that goes down is 60 - 12 = 48.
    EXPECT_TRUE(form->view().controls.keyboard->touch(48)->isChecked()) << "the on-screen key goes down";
    // None disconnects: the held note stops.
    clickItem("None");
    EXPECT_FALSE(sources.connected());
    EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}));
    EXPECT_FALSE(form->view().controls.keyboard->touch(48)->isChecked());
    EXPECT_EQ(kept(), "");
}

TEST_F(InputMenuTest, TheKeptSourceIsConnectedAgainAtTheNextStart) {
    start();
    clickItem("Keystation 61:Keystation MIDI 1");
    // The old window has to go first: start() builds the new Form1 before assigning it, so both
    // would otherwise share the port and the sources for a while.
    form.reset();
    start();
    EXPECT_TRUE(sources.connected());
    EXPECT_EQ(form->view().performance.midiInput->chosen(), "Keystation 61:Keystation MIDI 1");
}

TEST_F(InputMenuTest, TheCommandLineChoosesTheFirstSourceBeginningWithTheNameInAnyCase) {
    start(parseCommandLine({"keyvora", "--midi-in", "keySTATION"}).midiIn);
    // Both Keystation sources match the prefix once case is ignored; the 49 comes first in the
    // list.
    EXPECT_EQ(form->view().performance.midiInput->chosen(), "Keystation 49:Keystation MIDI 1");
    EXPECT_EQ(kept(), "") << "a script's choice is not kept";
}

TEST_F(InputMenuTest, ASourceThatCannotBeOpenedShowsTheErrorBoxAndChangesNothing) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // Makes only later calls of open() fail; the connection already open is untouched.
    sources.openFailure = midierr::kAllocated;
    clickItem("Keystation 61:Keystation MIDI 1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in opening MIDI input\r\n" + sources.errorText(midierr::kAllocated));
    EXPECT_EQ(form->view().performance.midiInput->chosen(), "Keystation 49:Keystation MIDI 1");
    // Had the window dropped the first source before trying the second, the connection's
    // destructor would have cleared open_, and opening it again would have failed too.
    EXPECT_TRUE(sources.connected());
}

TEST_F(InputMenuTest, ASourceThatGoesAwayStopsItsNotes) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // Note 5 lies below the lowest key's note 12, so no on-screen key stands for it, yet it needs
    // its own note-off when the source goes.
    sources.play({0x90, 0x3C, 0x64, 0x90, 0x05, 0x40});
    settle();
    sources.vanish();
    settle();
    EXPECT_EQ(
        port.sentMessages(),
        (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x90, 0x05, 0x40}, {0x80, 0x05, 0x00}, {0x80, 0x3C, 0x00}}));
    EXPECT_EQ(shownItems().front(), "*None");
}

TEST_F(InputMenuTest, AChannelChangeWhileHeldSilencesTheNoteOnTheDevice) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    sources.play({0x90, 0x3C, 0x64});
    settle();
    clickItem(form->view().controls.menu.Sel_Channel,
              "4");  // the reset that follows releases every sounding note
    ASSERT_TRUE(form->view().controls.menu.Chn[3]->isChecked());
    const std::vector<Bytes> sent = port.sentMessages();
    ASSERT_GE(sent.size(), 2u);
    // The note-off carries the old channel, 0x80 and not 0x83, and comes before anything of the
    // reset; on the new channel it would leave the note sounding.
    EXPECT_EQ(sent[1], (Bytes{0x80, 0x3C, 0x00}));
}

TEST_F(InputMenuTest, MessagesThatComeDuringAPauseOfThePanelKeepTheirOrder) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // While the panel's first pause lasts, the controller plays on.
    duringPause = [this] {
        duringPause = nullptr;
        sources.play({0x90, 0x3C, 0x64, 0xB0, 0x07, 0x10, 0x80, 0x3C, 0x00, 0xE0, 0x00, 0x50});
    };
    QScrollBar* panpot = form->view().controls.sound->slider(SoundSlider::Panpot);
    panpot->setFocus();
    QTest::keyClick(panpot, Qt::Key_Right);
    settle();
    const std::vector<Bytes> sent = port.sentMessages();
    // One message from the slider and the four played during its pause. Their order matters: a
    // note-off overtaking its note-on would leave the note hanging.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0][0], 0xF0) << "the slider's parameter change went first";
    EXPECT_EQ(
        std::vector<Bytes>(sent.begin() + 1, sent.end()),
        (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0xB0, 0x07, 0x10}, {0x80, 0x3C, 0x00}, {0xE0, 0x00, 0x50}}));
}

TEST_F(InputMenuTest, AFloodStaysBoundedAndTheWindowKeepsAnswering) {
    start("Keystation 49");
    // Far more than the queue holds arrives before the window can take any of it.
    Bytes flood;
    // Each message has three bytes, so 60000 bytes make 20000 complete controller changes.
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), {0xB0, 0x01, static_cast<std::uint8_t>(i % 128)});
    // This thread runs no events until play() returns, so the window takes nothing meanwhile and
    // the queue must fill.
    sources.play(flood);
    const InputQueue& queue = form->view().performance.midiInput->queue();
    EXPECT_EQ(queue.size(), queue.capacity());
    // Each message either waits or is counted as dropped, so the two numbers add up to 20000.
    EXPECT_EQ(queue.dropped(), 20000u - queue.capacity());
    // Something else the window has to do is done before the flood is played through.
    std::size_t waiting = 0;
    bool answered = false;
    // Queued, so the call runs from the event loop and not at once. Messages still waiting at that
    // moment show that the window takes the flood in portions and lets other events in between.
    QMetaObject::invokeMethod(
        form.get(),
        [&] {
            answered = true;
            waiting = queue.size();
        },
        Qt::QueuedConnection);
    while (!answered) QCoreApplication::processEvents();
    EXPECT_GT(waiting, 0u);
    // A click on the lowest key plays while the rest of the flood waits.
    QAbstractButton* key = form->view().controls.keyboard->touch(0);
    const QPoint onKey(key->width() / 2, key->height() - 8);
    QTest::mousePress(key, Qt::LeftButton, {}, onKey);
    QTest::mouseRelease(key, Qt::LeftButton, {}, onKey);
    const std::vector<Bytes> sent = port.sentMessages();
    // Searched for anywhere in the list, since flood messages may stand on either side of it.
    EXPECT_NE(std::find(sent.begin(), sent.end(), Bytes{0x90, 12, 0x7F}), sent.end());
    // The limit of 100 rounds makes a queue that never empties fail the test instead of hanging
    // it.
    for (int i = 0; i < 100 && queue.size() > 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_EQ(port.count(test::RecordingPort::Call::Pause), 0);
}

TEST_F(InputMenuTest, TheSliderShowsTheControllersValueAndNothingIsSentAgain) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    sources.play({0xB0, 0x01, 0x40, 0xB0, 0x40, 0x7F});
    settle();
    EXPECT_EQ(form->view().controls.sound->slider(SoundSlider::Modulation)->value(), 64);
    EXPECT_EQ(form->view().soundModel.caption(SoundSlider::Modulation), "Modulation = 64");
    EXPECT_TRUE(form->view().soundModel.isOn(SoundSwitch::Sustain));
    // Exactly the two messages played: if moving the slider or the switch to the controller's
    // value sent it again, there would be more.
    EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0xB0, 0x01, 0x40}, {0xB0, 0x40, 0x7F}}));
    EXPECT_EQ(port.count(test::RecordingPort::Call::Pause), 0);
}

TEST_F(InputMenuTest, ADeviceChoiceWhileHeldStopsTheNotesOnTheDeviceTheyWentTo) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    sources.play({0x90, 0x3C, 0x64, 0x90, 0x05, 0x40});
    settle();
    // Kept to tell the two openings apart, since the reopened device has another handle.
    const DeviceHandle first = port.openHandle();
    clickItem(form->view().controls.menu.MIDI_Device, "MIDI Mapper");  // closes the device and opens it again
    ASSERT_NE(port.openHandle(), first);
    // Before the device closed, it received the note-off of each.
    std::vector<Bytes> beforeClose;
    // Stops at the first close and counts only what the first handle received, so a note-off sent
    // late or to the reopened device would be missing from the list.
    for (const auto& event : port.events()) {
        if (event.call == test::RecordingPort::Call::Close) break;
        if (event.handle == first)
            beforeClose.insert(beforeClose.end(), event.delivered.begin(), event.delivered.end());
    }
    EXPECT_EQ(
        beforeClose,
        (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x90, 0x05, 0x40}, {0x80, 0x05, 0x00}, {0x80, 0x3C, 0x00}}));
    port.clear();
    // The controller's own note-off comes after the window has already released note 5, so it must
    // not reach the new device.
    sources.play({0x80, 0x05, 0x00});
    settle();
    EXPECT_TRUE(port.sentMessages().empty()) << "the note past the keys has nothing left to stop";
}

}  // namespace
}  // namespace keyvora
