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

#include "app/Form1.h"
#include "app/InputMenu.h"
#include "app/Startup.h"
#include "core/sound/SoundModel.h"
#include "input/FakeMidiSources.h"
#include "support/RecordingPort.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/sound/SoundPanel.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

class InputMenuTest : public ::testing::Test {
  protected:
    // The optional name takes the place of the command line's choice. The fixture's folders, port
    // and sources outlive the window, so a test may reset form and call this again.
    void start(const std::string& midiIn = {}) {
        Form1::Services services;
        services.port = &port;
        services.pause = [this](int ms) {
            port.notePause(ms);
            // Lets a test act in the middle of a pause; an empty function is skipped.
            if (duringPause) duringPause();
        };
        // Collects the texts, since a real modal box would block the test.
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = folder.path();
        services.input = &sources;
        services.inputSetting = inputSettingFile(config.path());
        services.midiIn = midiIn;
        form = std::make_unique<Form1>(std::move(services));
        form->Form_Initialize();
        form->Form_Load();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Forgets what the window sent while starting, so that later checks see only what the test
        // caused.
        port.clear();
    }

    /// Opens the menu with a click on its title and clicks the item with that caption.
    void clickItem(const QString& caption) {
        // A failed assertion leaves only this helper, and the test goes on. The menu has to be
        // open before its items are searched: after start() it holds just None, and the sources
        // are there once it has been opened.
        QMenu* menu = form->menu().MIDI_Input;
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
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
        // Does not open the menu, so it shows the items as they were last filled.
        for (QAction* item : form->menu().MIDI_Input->actions())
            out.push_back((item->isChecked() ? "*" : "") + item->text().toStdString());
        return out;
    }
    // Gives an empty string both when nothing was stored and when the stored value is empty.
    std::string kept() const {
        return QSettings(config.path() + "/keyvora.conf", QSettings::IniFormat)
            .value("MidiInput/source")
            .toString()
            .toStdString();
    }
    /// Lets the window take what the source sent.
    void settle() {
        // Several rounds, because handling one event can post another.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    test::RecordingPort port;
    // Two names share the beginning "Keystation", so that the choice by prefix has to pick one.
    test::FakeMidiSources sources{{"Midi Through:Midi Through Port-0", "Keystation 49:Keystation MIDI 1",
                                   "Keystation 61:Keystation MIDI 1"}};
    QTemporaryDir folder;
    QTemporaryDir config;
    std::vector<std::string> boxes;
    std::function<void()> duringPause;
    // Declared last and so destroyed first, while the port, the sources and the folders it uses
    // still exist.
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
    // Note 0x3C is 60, and its on-screen key is number 48, twelve lower.
    EXPECT_TRUE(form->keyboard()->touch(48)->isChecked()) << "the on-screen key goes down";
    // None disconnects: the held note stops.
    clickItem("None");
    EXPECT_FALSE(sources.connected());
    // The second message comes from the disconnection: the source itself never sent a note-off.
    EXPECT_EQ(port.sentMessages(), (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}));
    EXPECT_FALSE(form->keyboard()->touch(48)->isChecked());
    EXPECT_EQ(kept(), "");
}

TEST_F(InputMenuTest, TheKeptSourceIsConnectedAgainAtTheNextStart) {
    start();
    clickItem("Keystation 61:Keystation MIDI 1");
    // The old window must be gone before the next is built; assigning alone would build the new
    // one first.
    form.reset();
    start();
    EXPECT_TRUE(sources.connected());
    EXPECT_EQ(form->midiInput().chosen(), "Keystation 61:Keystation MIDI 1");
}

// Both Keystation names match without regard to case, and the earlier one in the list wins.
TEST_F(InputMenuTest, TheCommandLineChoosesTheFirstSourceBeginningWithTheNameInAnyCase) {
    start(parseCommandLine({"keyvora", "--midi-in", "keySTATION"}).midiIn);
    EXPECT_EQ(form->midiInput().chosen(), "Keystation 49:Keystation MIDI 1");
    EXPECT_EQ(kept(), "") << "a script's choice is not kept";
}

TEST_F(InputMenuTest, ASourceThatCannotBeOpenedShowsTheErrorBoxAndChangesNothing) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // Set after the first source is connected, so only the second attempt fails and there is a
    // working choice to fall back on.
    sources.openFailure = midierr::kAllocated;
    clickItem("Keystation 61:Keystation MIDI 1");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in opening MIDI input\r\n" + sources.errorText(midierr::kAllocated));
    EXPECT_EQ(form->midiInput().chosen(), "Keystation 49:Keystation MIDI 1");
    EXPECT_TRUE(sources.connected());
}

TEST_F(InputMenuTest, ASourceThatGoesAwayStopsItsNotes) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // Two notes in one call, the higher first. On disconnection they are released from the lowest
    // up, so 0x05 stops before 0x3C.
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
    form->Chn(3)->trigger();  // the reset that follows releases every sounding note
    const std::vector<Bytes> sent = port.sentMessages();
    ASSERT_GE(sent.size(), 2u);
    // Index 0 is the note-on, so the note-off has to be the very next message, ahead of anything
    // else the channel change sends.
    EXPECT_EQ(sent[1], (Bytes{0x80, 0x3C, 0x00}));
}

TEST_F(InputMenuTest, MessagesThatComeDuringAPauseOfThePanelKeepTheirOrder) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // While the panel's first pause lasts, the controller plays on.
    duringPause = [this] {
        duringPause = nullptr;
        // Four messages of three bytes each: note-on, controller 7, note-off and pitch bend. Their
        // different kinds make a swapped order show.
        sources.play({0x90, 0x3C, 0x64, 0xB0, 0x07, 0x10, 0x80, 0x3C, 0x00, 0xE0, 0x00, 0x50});
    };
    QScrollBar* panpot = form->sound().slider(SoundSlider::Panpot);
    panpot->setFocus();
    // One step of the slider sends its parameter change and then pauses, which is when the
    // function above runs.
    QTest::keyClick(panpot, Qt::Key_Right);
    settle();
    const std::vector<Bytes> sent = port.sentMessages();
    // One message from the slider and four from the controller; none may be lost or doubled.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0][0], 0xF0) << "the slider's parameter change went first";
    EXPECT_EQ(
        std::vector<Bytes>(sent.begin() + 1, sent.end()),
        (std::vector<Bytes>{{0x90, 0x3C, 0x64}, {0xB0, 0x07, 0x10}, {0x80, 0x3C, 0x00}, {0xE0, 0x00, 0x50}}));
}

TEST_F(InputMenuTest, AFloodStaysBoundedAndTheWindowKeepsAnswering) {
    start();
    clickItem("Keystation 49:Keystation MIDI 1");
    // Far more than the queue holds arrives before the window can take any of it.
    Bytes flood;
    // 20000 messages of three bytes; the remainder by 128 keeps the last one a valid data byte.
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), {0xB0, 0x01, static_cast<std::uint8_t>(i % 128)});
    sources.play(flood);
    // No events were processed since play(), so nothing has been taken out yet: the surplus must
    // have been dropped, not stored.
    EXPECT_LE(form->midiInput().queue().size(), form->midiInput().queue().capacity());
    EXPECT_GT(form->midiInput().queue().dropped(), 0u);
    // A click on the Channel menu's item is answered while the rest is still being played.
    settle();
    form->Chn(2)->trigger();
    EXPECT_TRUE(form->Chn(2)->isChecked());
    // The limit of 100 rounds makes a queue that never empties fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 100 && form->midiInput().queue().size() > 0; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(form->midiInput().queue().size(), 0u);
}

}  // namespace
}  // namespace keyvora
