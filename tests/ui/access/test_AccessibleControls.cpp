// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader learns of the main window through Qt's accessibility: the name, role, value and
// value text of every slider, list, toggle and key, and the menus without hidden or empty items.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/AccessLayout.h"
#include "app/ClientArea.h"
#include "support/MainWindowFixture.h"
#include "ui/performance/KeyboardGroup.h"
#include "ui/performance/OnScreenKeyboard.h"

// Asks Qt for the accessibility interface of the main window's widgets and menus and compares what
// it reports with fixed expectations. Each test takes a widget or menu from the form, gets its
// interface through accessible(), and reads names, roles, states or children, in some cases again
// after changing the control. Sliders, lists and toggles are checked from tables, so covering
// another one means adding a row. PrintTo stands in the global namespace beside QString, where
// GoogleTest's lookup finds it, so a failed comparison prints readable text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace keyvora {
namespace {

using testing::MainWindowTest;

// Takes a QObject rather than a QWidget because menu actions are queried too. A null interface is
// recorded as a failure but still returned, since a GoogleTest ASSERT cannot be used in a function
// that returns a value. Qt owns the interface, so callers must not delete it.
QAccessibleInterface* accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
}

class AccessibleControlsTest : public MainWindowTest {
  protected:
    // F4 is a toggle: one call turns computer-keyboard play on and the next turns it off. The key
    // goes to the form itself, so it does not matter which control has the focus.
    void pressF4() {
        QTest::keyClick(form.get(), Qt::Key_F4);
        waitForGuard();
    }
};

// After a normal start every slider but the VL ones stands at its default, and only those whose start
// value differed from the default show a number in their caption.
struct SliderCase {
    // Key for the control<QScrollBar>() lookup; it can differ from what the user hears, as with
    // "Velocity", which is announced as "Volume".
    const char* objectName;
    const char* name;
    // The raw slider position, not the number a caption may show: Transpose at rest is 24 here,
    // the middle of its range 0 to 48.
    int value;
    // Expected caption, either the bare name or the name, " = " and a number. The test splits at
    // that separator, so it must be written with exactly one space on each side.
    const char* valueText;
};

// These rows describe the state right after start, so changing a start value or a default means
// changing both the position and the caption here. Reverb starts at 40 and reads "Reverb = 40",
// while Decay starts at 64 and reads plain "Decay".
const SliderCase kSliders[] = {
    {"VelSenseDepth", "Vel Depth", 64, "Vel Depth"},
    {"VelSenseOffset", "Vel Offset", 64, "Vel Offset"},
    {"Panpot", "Panpot", 64, "Panpot"},
    {"VariationDry", "Dry", 127, "Dry = 127"},
    {"Decay", "Decay", 64, "Decay"},
    {"ModulationAmp", "Amp Ctrl", 64, "Amp Ctrl"},
    {"ModulationPMod", "Pitch Depth", 10, "Pitch Depth"},
    {"ModulationFMod", "LPF Depth", 0, "LPF Depth = 0"},
    {"ModulationAMod", "Amp Depth", 0, "Amp Depth = 0"},
    {"PitchInitLev", "Initial Level", 64, "Initial Level"},
    {"PitchAttTime", "Attack Time", 64, "Attack Time"},
    {"PitchRelLev", "Release Level", 64, "Release Level"},
    {"PitchRelTime", "Release Time", 64, "Release Time"},
    {"VariationReverb", "Send To Rvrb", 0, "Send To Rvrb = 0"},
    {"VariationChorus", "Send To Chrs", 0, "Send To Chrs = 0"},
    {"Transpose", "Transpose", 24, "Transpose"},
    {"VLPressure", "Pressure", 64, "Pressure"},
    {"VLEmbrouchure", "Embrouchure", 64, "Embrouchure"},
    {"VLTonging", "Tonging", 64, "Tonging"},
    {"VLScream", "Scream", 64, "Scream"},
    {"VLBreath", "Breath", 64, "Breath"},
    {"VLGrowl", "Growl", 64, "Growl"},
    {"VLFilterEqDepth", "VL Eq Depth", 64, "VL Eq Depth"},
    {"Modulation", "Modulation", 0, "Modulation = 0"},
    {"PortamentoTime", "Porta.Time", 5, "Porta.Time"},
    {"Velocity", "Volume", 100, "Volume = 100"},
    {"Harmonic", "Harmonic", 64, "Harmonic"},
    {"Release", "Release", 64, "Release"},
    {"Attack", "Attack", 64, "Attack"},
    {"Bright", "Brightness", 64, "Brightness"},
    {"PortamentoCtrl", "Porta.Ctrl", 5, "Porta.Ctrl"},
    {"Reverb", "Reverb", 40, "Reverb = 40"},
    {"Chorus", "Chorus", 0, "Chorus = 0"},
    {"VibRate", "Vibrato Rate", 64, "Vibrato Rate"},
    {"VibDepth", "Vibrato Depth", 64, "Vibrato Depth"},
    {"VibDelay", "Vibrato Delay", 64, "Vibrato Delay"},
    {"Pitch", "Pitch Bend", 64, "Pitch Bend"},
    {"VariationTime", "Level", 0, "Level = 0"},
};

// The name must stay free of the number, while the value text carries the whole caption. For Dry
// that means the name "Dry", the value text "Dry = 127" and the numeric value 127.
TEST_F(AccessibleControlsTest, EverySliderIsASliderNamedByItsCaptionWithTheShownCaptionAsValueText) {
    // Pins the table size, so a row dropped by accident fails here instead of silently shrinking
    // the coverage.
    EXPECT_EQ(std::size(kSliders), 38u);
    for (const SliderCase& c : kSliders) {
        SCOPED_TRACE(c.objectName);
        auto* bar = control<QScrollBar>(c.objectName);
        QAccessibleInterface* iface = accessible(bar);
        // Qt reports a plain QScrollBar with the ScrollBar role, so this holds only while the
        // application supplies its own role for these controls.
        EXPECT_EQ(iface->role(), QAccessible::Slider);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->text(QAccessible::Value), c.valueText);
        QAccessibleValueInterface* value = iface->valueInterface();
        // The lines below dereference the pointer, so a missing value interface ends the whole
        // test here, leaving the remaining rows unchecked.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), c.value);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        // Transpose alone has another range: 0 to 48, with 24 in the middle standing for no shift.
        EXPECT_EQ(value->maximumValue().toInt(), std::string(c.objectName) == "Transpose" ? 48 : 127);
        // The caption label is the slider's buddy and labels it.
        const auto labels = iface->relations(QAccessible::Label);
        // More than one label would be announced twice, and with none the first() below would have
        // nothing to return.
        ASSERT_EQ(labels.size(), 1);
        // Compares only the part before " = ", so "Dry = 127" is reduced to "Dry". A caption
        // without the separator, such as "Panpot", comes through section() whole.
        EXPECT_EQ(labels.first().first->text(QAccessible::Name).section(" = ", 0, 0),
                  QString(c.valueText).section(" = ", 0, 0));
        EXPECT_EQ(labels.first().first->role(), QAccessible::StaticText);
    }
}

// Assistive technology can move a slider without key or mouse events. This path has to reach the
// MIDI output as well, and exactly once.
TEST_F(AccessibleControlsTest, AValueSetThroughTheInterfaceIsSentOnceAndReadBackAsTheCaption) {
    QAccessibleInterface* pan = accessible(control<QScrollBar>("Panpot"));
    // Drops whatever was sent earlier, since the comparison below covers the port's entire list.
    port.clear();
    pan->valueInterface()->setCurrentValue(0);
    const std::vector<std::vector<std::uint8_t>> panRandom{
        {0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x00, 0xF7}};
    // The next to last byte, 0x00, carries the new slider position. Comparing the full list rather
    // than searching it makes a repeated send fail.
    EXPECT_EQ(port.sentMessages(), panRandom);
    // Position 0 is a special case of the caption: it reads "Rnd" and not a number.
    EXPECT_EQ(pan->text(QAccessible::Value), "Panpot = Rnd");
    EXPECT_EQ(port.count(test::RecordingPort::Call::Pause), 1);
}

// One row per control that is not a slider. The role matters as much as the name, because it tells
// the listener how the control can be operated.
struct NamedControl {
    const char* objectName;
    const char* name;
    QAccessible::Role role;
    const char* value;  ///< the value text; null where the control has none
};

TEST_F(AccessibleControlsTest, ListsAndTogglesCarryTheirNamesRolesAndValues) {
    // Sustain and Variation are push buttons, yet are expected as check boxes because they hold a
    // state. cmdSwitchMode only acts, so it stays a Button. The three effect lists are the only
    // rows with a value text, which is their selected entry at start.
    const NamedControl cases[] = {
        {"RevType", "Reverb type", QAccessible::ComboBox, "Hall 1"},
        {"ChoType", "Chorus type", QAccessible::ComboBox, "Chorus 1"},
        {"VarType", "Variation type", QAccessible::ComboBox, "Delay LCR"},
        {"ListView1", "Voices", QAccessible::Tree, nullptr},
        {"chord", "Chord", QAccessible::List, nullptr},
        {"Variation", "Variation", QAccessible::CheckBox, nullptr},
        {"Portamento", "Portamento", QAccessible::CheckBox, nullptr},
        {"Sustain", "Sustain", QAccessible::CheckBox, nullptr},
        {"Sostenuto", "Sostenuto", QAccessible::CheckBox, nullptr},
        {"SoftPedal", "Soft Pedal", QAccessible::CheckBox, nullptr},
        {"cmdKeyboard", "Play using computer keyboard", QAccessible::CheckBox, nullptr},
        {"Preset", "Preset Song", QAccessible::CheckBox, nullptr},
        {"cmdPlay", "Play", QAccessible::CheckBox, nullptr},
        {"cmdRecord", "Record", QAccessible::CheckBox, nullptr},
        {"cmdSwitchMode", "Switch to Advanced Mode", QAccessible::Button, nullptr},
        {"VoiceOption(0)", "Ins", QAccessible::RadioButton, nullptr},
        {"VoiceOption(3)", "VL", QAccessible::RadioButton, nullptr},
    };
    for (const NamedControl& c : cases) {
        SCOPED_TRACE(c.objectName);
        QAccessibleInterface* iface = accessible(control<QWidget>(c.objectName));
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->role(), c.role);
        // Null means the row makes no claim about the value text, not that the text must be empty.
        if (c.value != nullptr) {
            EXPECT_EQ(iface->text(QAccessible::Value), c.value);
        }
    }
}

// The button's own text changes when it is switched, so a name taken from that text would turn
// from "Variation" into "On". The state has to be told by the checked flag instead.
TEST_F(AccessibleControlsTest, TheVariationSwitchKeepsItsNameAndCarriesItsCheckedState) {
    showActive();
    // The window starts in simple mode, where Variation is covered, so it must change to advanced
    // mode before the switch can be clicked.
    QTest::mouseClick(form->view().controls.cmdSwitchMode, Qt::LeftButton);
    auto* variation = control<QPushButton>("Variation");
    QAccessibleInterface* iface = accessible(variation);
    EXPECT_FALSE(iface->state().checked);
    EXPECT_TRUE(iface->state().checkable);
    QTest::mouseClick(variation, Qt::LeftButton);
    // Proves that the visible text did change, without which the name check below would show
    // nothing.
    EXPECT_EQ(variation->text(), "On");
    EXPECT_EQ(iface->text(QAccessible::Name), "Variation");
    EXPECT_TRUE(iface->state().checked);
}

// Seventy-three keys are six octaves of twelve plus the closing C. Child index, key index and
// position on the on-screen keyboard must all agree.
TEST_F(AccessibleControlsTest, TheKeyboardIsOneGroupOfSeventyThreeKeysNamedWithTheirOctave) {
    KeyboardGroup* group = form->view().controls.access->keyboardGroup();
    QAccessibleInterface* iface = accessible(group);
    EXPECT_EQ(iface->role(), QAccessible::Grouping);
    EXPECT_EQ(iface->text(QAccessible::Name), "Keyboard");
    // Stops the test before the loops below ask for children that would not exist.
    ASSERT_EQ(iface->childCount(), 73);
    // Base note C1 (12): key 0 sounds MIDI note 12, key 48 note 60 ("C4").
    const std::pair<int, const char*> names[] = {
        {0, "C0"},  {1, "C#0"},  {9, "A0"},   {11, "B0"}, {12, "C1"},  {47, "B3"},
        {48, "C4"}, {49, "C#4"}, {54, "F#4"}, {57, "A4"}, {70, "A#5"}, {72, "C6"},
    };
    // The samples sit mostly at octave borders, where a naming slip shows first: key 47 is note
    // 59, "B3", and key 48 is note 60, "C4". The octave is the note divided by 12, less one, so 60
    // gives 5 - 1 = 4.
    for (auto [k, name] : names) {
        QAccessibleInterface* key = iface->child(k);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->text(QAccessible::Name), name) << k;
        EXPECT_EQ(key->object(), form->view().controls.keyboard->touch(k));
        EXPECT_EQ(key->parent()->object(), group);
        // child() and indexOfChild() must be inverses, because a client may move through the keys
        // in either direction.
        EXPECT_EQ(iface->indexOfChild(key), k);
    }
    // Collects all 73 names and removes the repeats. If the size is still 73, no two keys share a
    // name, which would fail if the octave were left out.
    QStringList all;
    for (int k = 0; k < 73; ++k) all.append(iface->child(k)->text(QAccessible::Name));
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 73);

    // The keys stand in their group only, not beside it on the window's surface.
    QAccessibleInterface* surface = accessible(form->view().controls.client);
    // Set once the group turns up among the surface's children. Without it the loop would also
    // pass if the keyboard were missing altogether.
    bool groupListed = false;
    for (int i = 0; i < surface->childCount(); ++i) {
        QObject* child = surface->child(i)->object();
        EXPECT_EQ(qobject_cast<PianoKey*>(child), nullptr) << i;
        groupListed = groupListed || child == group;
    }
    EXPECT_TRUE(groupListed);
}

// Names are worked out from the base note in force, so they must change when the menu moves it.
// With base 36, key 24 sounds 36 + 24 = 60, "C4", and key 0 sounds 36, "C2".
TEST_F(AccessibleControlsTest, KeyNamesFollowTheBaseNoteAndKeysReportTheirPressedState) {
    form->view().controls.menu.Base(36)->trigger();
    QAccessibleInterface* group = accessible(form->view().controls.access->keyboardGroup());
    EXPECT_EQ(group->child(24)->text(QAccessible::Name), "C4");
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), "C2");
    EXPECT_FALSE(group->child(24)->state().pressed);
    // Starts the note in the engine, with no mouse or key event, so the pressed state has to
    // follow the sounding note and not the input. The first argument is the key index, not the
    // MIDI note.
    form->view().performance.noteEngine->StartNote(24, -1);
    EXPECT_TRUE(group->child(24)->state().pressed);
    EXPECT_TRUE(group->child(24)->state().checked);
    form->view().performance.noteEngine->StopNote(24, -1);
    EXPECT_FALSE(group->child(24)->state().pressed);
}

// Pictures and cover panels would be nothing but noise to a listener. Leaving a panel out must not
// take the controls lying on it out as well, so both sides are checked.
TEST_F(AccessibleControlsTest, DecorativePicturesAndTheHiddenSheetsAreNotListed) {
    QAccessibleInterface* surface = accessible(form->view().controls.client);
    QList<QObject*> listed;
    for (int i = 0; i < surface->childCount(); ++i) listed.append(surface->child(i)->object());
    EXPECT_FALSE(listed.contains(static_cast<QObject*>(form->view().controls.Image1)));
    // The cover panels are numbered 0 to 4 in their object names.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(listed.contains(form->findChild<QObject*>(QString("picHider(%1)").arg(i)))) << i;
    EXPECT_FALSE(listed.contains(control<QObject>("RecSheetStart")));
    EXPECT_FALSE(listed.contains(control<QObject>("RecSheetEnd")));
    // What a cover panel holds stays reachable.
    EXPECT_TRUE(listed.contains(static_cast<QObject*>(form->view().controls.cmdSwitchMode)));
    EXPECT_TRUE(listed.contains(control<QObject>("Reverb")));
    EXPECT_TRUE(listed.contains(static_cast<QObject*>(form->view().controls.StatusBar1)));
}

// The tree has four levels: menu bar, title, popup and item. Hidden entries must be missing from
// the child count too, not merely come without a name.
TEST_F(AccessibleControlsTest, MenusListOnlyTheItemsShownWithACaption) {
    QAccessibleInterface* bar = accessible(form->menuBar());
    QStringList menus;
    for (int i = 0; i < bar->childCount(); ++i) menus.append(bar->child(i)->text(QAccessible::Name));
    EXPECT_EQ(menus,
              QStringList({"File", "MIDI Device", "MIDI Input", "Base Note", "Channel", "Mode", "Help"}));

    // "MIDI Device" holds ten items; the recording port offers no device, so only "MIDI Mapper" shows.
    QAccessibleInterface* deviceTitle = bar->child(1);
    ASSERT_EQ(deviceTitle->childCount(), 1);
    QAccessibleInterface* devices = deviceTitle->child(0);
    EXPECT_EQ(devices->role(), QAccessible::PopupMenu);
    EXPECT_EQ(devices->text(QAccessible::Name), "MIDI Device");
    ASSERT_EQ(devices->childCount(), 1);
    EXPECT_EQ(devices->child(0)->text(QAccessible::Name), "MIDI Mapper");
    EXPECT_EQ(devices->child(0)->role(), QAccessible::MenuItem);
    EXPECT_TRUE(devices->child(0)->state().checkable);
    // Going up must retrace the way down: from the item to its popup, and from the popup to the
    // title, whose object is the menu's action.
    EXPECT_EQ(devices->child(0)->parent()->object(), devices->object());
    EXPECT_EQ(devices->parent()->object(), form->view().controls.menu.MIDI_Device->menuAction());

    QAccessibleInterface* file = bar->child(0)->child(0);
    QStringList items;
    for (int i = 0; i < file->childCount(); ++i) {
        QAccessibleInterface* item = file->child(i);
        // Separators have no caption, so they are written as "-" to keep their place in the
        // compared list. One next to a hidden item would show up here as a doubled dash.
        items.append(item->role() == QAccessible::Separator ? "-" : item->text(QAccessible::Name));
    }
    EXPECT_EQ(items,
              QStringList({"New Recording", "-", "Begin Recording", "Play Recording", "-",
                           "Save Recording...", "Load Recording...", "Export as MIDI File...",
                           "Export as Audio File...", "-", "Play using computer keyboard", "-", "Exit"}));
    // The shortcut's spelling depends on the platform, so the expected text is built by Qt in its
    // native form and not written out.
    EXPECT_EQ(file->child(0)->text(QAccessible::Accelerator),
              QKeySequence(Qt::Key_F1).toString(QKeySequence::NativeText));
}

TEST_F(AccessibleControlsTest, F10OpensTheMenuBarAtItsFirstMenu) {
    showActive();
    QTest::keyClick(form.get(), Qt::Key_F10);
    QMenuBar* bar = form->menuBar();
    EXPECT_EQ(bar->activeAction(), form->view().controls.menu.mnuRecording->menuAction());
    // The popup may appear only after events have been processed, so this polls instead of
    // checking once.
    QTRY_VERIFY(form->view().controls.menu.mnuRecording->isVisible());
    // The focus is expected on the title, which is an action and not a widget.
    QAccessibleInterface* title = accessible(form->view().controls.menu.mnuRecording->menuAction());
    EXPECT_TRUE(title->state().focused);
    // Closes the popup, which would otherwise still be open when the window is torn down. The key
    // goes to the menu itself.
    QTest::keyClick(form->view().controls.menu.mnuRecording, Qt::Key_Escape);
}

// The bar's message serves as its accessible name, so the same interface must give the new text
// after each change, including an empty one.
TEST_F(AccessibleControlsTest, TheStatusBarReadsAsTheTextItShows) {
    showActive();
    QAccessibleInterface* status = accessible(form->view().controls.StatusBar1);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    pressF4();  // computer-keyboard play: its hint
    EXPECT_EQ(
        status->text(QAccessible::Name),
        "To play the musical keys with the computer keyboard, use the top two and bottom two rows of the "
        "keyboard.");
    pressF4();  // its end clears the line
    EXPECT_EQ(status->text(QAccessible::Name), "");
}

}  // namespace
}  // namespace keyvora
