// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar: its tree at load, the function keys wherever the focus is, and the web links.

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "support/MainWindowFixture.h"
#include "support/ModalDialog.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {
namespace {

using testing::MainWindowTest;

// One row of a menu: a separator has no caption; flags are the item's state at load.
struct Item {
    // The helpers below fill these fields by position, so their order matters: a field inserted in
    // the middle would shift the values that separator() and check() pass, while one added at the
    // end keeps its default.
    QString name;
    QString caption;
    QString shortcut = {};
    bool separator = false;
    bool checkable = false;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
};

// One header of the menu bar. The items stand in display order because the test compares them with
// the real actions index by index.
struct Menu {
    QString name;
    QString caption;
    std::vector<Item> items;
};

// The fourth value sets the separator flag. The empty shortcut text becomes an empty key sequence,
// which is what an action without a shortcut reports.
Item separator(const char* name) { return {name, "", "", true}; }
Item command(const char* name, const char* caption, const char* shortcut = "") {
    return {name, caption, shortcut};
}
// Skips the shortcut and separator fields to reach checkable, the fifth, which is set whether or
// not the item starts checked.
Item check(const QString& name, const QString& caption, bool checked) {
    return {name, caption, "", false, true, checked};
}

// Builds the expected tree in menu bar order; a menu that is added, moved or removed in the window
// needs the same change here.
std::vector<Menu> expectedMenus() {
    std::vector<Item> channels;
    for (int i = 0; i < 16; ++i) {
        // Names count from 0 and captions from 1: i = 0 gives "Chn(0)" captioned "1" and checked,
        // i = 9 gives "10 (Drum)", and i = 15 gives "Chn(15)" captioned "16".
        channels.push_back(
            check(QString("Chn(%1)").arg(i), i == 9 ? "10 (Drum)" : QString::number(i + 1), i == 0));
    }
    std::vector<Item> devices;
    for (int i = 0; i < 10; ++i) {
        Item device = check(QString("Device(%1)").arg(i), "", false);
        // The comparison is evaluated first and its result goes to both flags, so Device(0) alone
        // is visible and enabled. The other entries exist from the start but stay hidden.
        device.visible = device.enabled = i == 0;
        devices.push_back(device);
    }
    // command() has no argument for checkable, so the flag is set on this copy before it goes into
    // the File menu. Its checked flag stays false.
    Item playKeyboard = command("mnuPlaykeyboard", "&Play using computer keyboard", "F4");
    playKeyboard.checkable = true;
    return {
        {"mnuRecording",
         "&File",
         {command("mnuNewRecording", "&New Recording", "F1"), separator("anotherdash2"),
          command("mnuRecordingBegin", "&Begin Recording", "F5"),
          command("mnuRecordingPlay", "&Play Recording", "F6"), separator("dash3"),
          command("mnuRecordingSave", "&Save Recording...", "F2"),
          command("mnuRecordingLoad", "&Load Recording...", "F3"),
          command("mnuRecordingExportMidi", "&Export as MIDI File...", "F7"),
          command("mnuRecordingExportAudio", "Export as &Audio File...", "F8"), separator("anotherdash"),
          playKeyboard, separator("dashhhh"), command("mnuExit", "E&xit")}},
        {"MIDI_Device", "MIDI Device", devices},
        {"MIDI_Input", "MIDI &Input", {check("InputNone", "None", true)}},
        {"Base_Note",
         "Base Note",
         {check("Base(12)", "C1 (12)", true), check("Base(24)", "C2 (24)", false),
          check("Base(36)", "C3 (36)", false)}},
        {"Sel_Channel", "Channel", channels},
        {"mnuMode",
         "&Mode",
         {check("mnuViewSimple", "&Simple", true), check("mnuViewAdvanced", "&Advanced", false)}},
        {"Help",
         "Help",
         {command("mnuOnlineHelp", "&Online Help"), command("mnuwebsite", "Visit &Website"),
          command("mnuSupport", "&Support"), separator("dash1"), command("About", "About"),
          command("Panic", "Reset Options")}},
    };
}

// Holds a second window beside the fixture's own form. The initializer runs while the fixture is
// constructed, before gtest calls SetUp().
class MainMenuTest : public MainWindowTest {
  protected:
    // A fresh window, before the load names the devices.
    std::unique_ptr<Form1> fresh = makeForm();
};

// Walks the real and the expected tree in step. The size checks are ASSERTs because the indexing
// after them would run past the end of the shorter list; the property checks are EXPECTs so that
// one run reports every difference.
TEST_F(MainMenuTest, TheMenuTreeAtLoad) {
    const QList<QAction*> headers = fresh->menuBar()->actions();
    const std::vector<Menu> menus = expectedMenus();
    ASSERT_EQ(headers.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        QMenu* menu = headers[static_cast<qsizetype>(m)]->menu();
        // QAction::menu() is null for an action that opens no menu, so this has to hold before the
        // title and items are read.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), menus[m].name);
        EXPECT_EQ(menu->title(), menus[m].caption);
        EXPECT_TRUE(menu->isEnabled());
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(menus[m].items.size())) << menus[m].name.toStdString();
        for (std::size_t i = 0; i < menus[m].items.size(); ++i) {
            const Item& expected = menus[m].items[i];
            const QAction* item = items[static_cast<qsizetype>(i)];
            // Adds the expected name to each failure message below, which otherwise would not tell
            // which item of the loop differed.
            SCOPED_TRACE(expected.name.toStdString());
            EXPECT_EQ(item->objectName(), expected.name);
            EXPECT_EQ(item->isSeparator(), expected.separator);
            EXPECT_EQ(item->text(), expected.caption);
            // QKeySequence parses the text, so "F5" is compared as a key and not as a string.
            // Empty text also proves that no stray shortcut was set.
            EXPECT_EQ(item->shortcut(), QKeySequence(expected.shortcut));
            EXPECT_EQ(item->isCheckable(), expected.checkable);
            EXPECT_EQ(item->isChecked(), expected.checked);
            EXPECT_EQ(item->isVisible(), expected.visible);
            EXPECT_EQ(item->isEnabled(), expected.enabled);
        }
    }
    // Base() is looked up by the note number in the item's name, so 24 is the second entry, not
    // the 25th. Chn is indexed from zero, so index 9 is channel 10.
    EXPECT_EQ(fresh->view().controls.menu.Base(24)->objectName(), "Base(24)");
    EXPECT_EQ(fresh->view().controls.menu.Chn[9]->text(), "10 (Drum)");
}

// Focus holders for the function keys: one control of each kind on the window.
enum class Focus { ListView1, Chord, Slider, EffectList, VoiceOption, Keyboard };

// The enumerator's value indexes the array, so both must keep the same order and length:
// Focus::EffectList is 3 and names[3] is "EffectList". The names also become test names, so they
// must be unique and hold no spaces or punctuation.
std::string focusName(Focus focus) {
    static const char* const names[] = {"ListView1",  "Chord",       "Slider",
                                        "EffectList", "VoiceOption", "Keyboard"};
    return names[static_cast<int>(focus)];
}
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Focus.
// Failures then show the control's name.
void PrintTo(Focus focus, std::ostream* out) { *out << focusName(focus); }

class FunctionKeyTest : public MainWindowTest, public ::testing::WithParamInterface<Focus> {
  protected:
    // Maps the test's parameter to a live widget of the loaded window. The switch has no default,
    // so a compiler that warns about unhandled enumerators can point out a new Focus value missing
    // here; the null return covers a value outside the enum.
    QWidget* focusHolder() const {
        switch (GetParam()) {
            case Focus::ListView1:
                return form->view().controls.voices->ListView1();
            case Focus::Chord:
                return form->view().controls.chord;
            case Focus::Slider:
                return form->view().controls.sound->slider(SoundSlider::Panpot);
            case Focus::EffectList:
                return form->view().controls.sound->effectList(EffectList::VarType);
            case Focus::VoiceOption:
                return form->view().controls.voices->VoiceOption(VoiceListIndex::Ins);
            case Focus::Keyboard:
                return form->view().controls.cmdKeyboard;
        }
        return nullptr;
    }
};

TEST_P(FunctionKeyTest, EachFunctionKeyTriggersItsItemWhateverHasTheFocus) {
    form->view().controls.cmdSwitchMode->click();  // every control can take the focus in advanced mode
    form->show();
    form->activateWindow();
    // A widget gets the keyboard focus only while its window is active; before that setFocus()
    // merely notes the wish and hasFocus() below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* holder = focusHolder();
    holder->setFocus();
    ASSERT_TRUE(holder->hasFocus());

    const MainMenu& m = form->view().controls.menu;
    const std::vector<std::pair<Qt::Key, QAction*>> keys{
        {Qt::Key_F1, m.mnuNewRecording},        {Qt::Key_F2, m.mnuRecordingSave},
        {Qt::Key_F3, m.mnuRecordingLoad},       {Qt::Key_F4, m.mnuPlaykeyboard},
        {Qt::Key_F5, m.mnuRecordingBegin},      {Qt::Key_F6, m.mnuRecordingPlay},
        {Qt::Key_F7, m.mnuRecordingExportMidi}, {Qt::Key_F8, m.mnuRecordingExportAudio},
    };
    for (const auto& [key, item] : keys) {
        // A new spy for each key counts this item's triggers alone. Exactly one means that the
        // focused control did not swallow the key and that the item did not fire twice.
        QSignalSpy spy(item, &QAction::triggered);
        // The key goes to the focus holder and not to the action, so the item can fire only
        // through its shortcut.
        QTest::keyClick(holder, key);
        EXPECT_EQ(spy.count(), 1) << item->objectName().toStdString();
    }
}

// The lambda replaces the numeric suffix of each case with the control's name, so a test name ends
// in "/Slider" instead of "/2".
INSTANTIATE_TEST_SUITE_P(Focus, FunctionKeyTest,
                         ::testing::Values(Focus::ListView1, Focus::Chord, Focus::Slider, Focus::EffectList,
                                           Focus::VoiceOption, Focus::Keyboard),
                         [](const auto& info) { return focusName(info.param); });

// The whole list is compared at once, so the order of the three pages counts and an extra or
// repeated page fails too.
TEST_F(MainWindowTest, HelpLinksOpenTheMakersPages) {
    form->view().controls.menu.mnuOnlineHelp->trigger();
    form->view().controls.menu.mnuwebsite->trigger();
    form->view().controls.menu.mnuSupport->trigger();
    const std::vector<QString> expected{"https://www.keyvora.example/products/orvane2_help.html",
                                        "https://www.keyvora.example",
                                        "https://www.keyvora.example/support.html"};
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowTest, ADeviceLostWithItsServerLosesItsCheckMarkWhenTheLossIsReported) {
    ASSERT_TRUE(form->view().controls.menu.Device[0]->isChecked());  // the start-up opened the MIDI Mapper
    port.stopServer();
    // The loss is reported from the server's side; the window takes it up on its own thread.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->view().controls.StatusBar1->currentMessage().contains("was lost"); }));
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(),
              "The MIDI output \"MIDI Mapper\" was lost (its JACK server stopped). Choose one in the MIDI "
              "Device menu.");
    // Goes through the hidden entries as well: after a loss no item may claim to be the device in
    // use.
    for (QAction* item : form->view().controls.menu.Device)
        EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
    EXPECT_TRUE(boxes.empty());

    // Chosen again, the device opens and resets and its item is checked once more.
    port.clear();
    // The port's record is cleared just before this, so the single Reset counted below belongs to
    // this choice and not to the start-up.
    form->view().controls.menu.Device[0]->trigger();
    EXPECT_TRUE(form->view().controls.menu.Device[0]->isChecked());
    EXPECT_EQ(port.count(test::RecordingPort::Call::Reset), 1);
    EXPECT_TRUE(boxes.empty());
}

// The second callback runs while the box is open and carries its findings out in the two locals,
// because the box need not exist after it. shownTitle starts empty, so the title check also fails
// if no box ever appeared.
TEST_F(MainWindowTest, AboutShowsTheAboutBoxModallyUntilItCloses) {
    QString shownTitle;
    bool stillOpen = false;
    test::withModalDialog([&] { form->view().controls.menu.About->trigger(); },
                          [&](QWidget* box) {
                              shownTitle = box->windowTitle();
                              QTest::keyClick(box, Qt::Key_Escape);
                              stillOpen = box->isVisible();
                          });
    EXPECT_EQ(shownTitle, "About Keyvora");
    EXPECT_FALSE(stillOpen);
    // A modal widget left behind would keep blocking input to the main window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace keyvora
