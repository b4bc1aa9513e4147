// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the keyboard alone: the Tab chain of each mode as the names a screen reader
// hears, sliders and toggles changed by keys (checked by the bytes sent), the controls simple mode
// covers, and the on-screen keyboard played by Space and Return.

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/AccessLayout.h"
#include "support/MainWindowFixture.h"
#include "ui/performance/KeyboardGroup.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"

// Drives the shown main window by key events and checks where the focus goes, what is announced
// and which MIDI bytes leave the port. The fixture's helpers send keys to whatever widget has the
// focus, so each test first places the focus and then types. Full Tab rounds are compared with one
// expected list per mode, while slider and piano-key cases run from tables against the recorded
// messages. Tests begin in simple mode and call toAdvanced() where they need the controls it
// covers.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace keyvora {
namespace {

using testing::ShownMainWindowTest;
using Bytes = std::vector<std::uint8_t>;

// With no focus widget it returns "(none)", so a lost focus shows up in the compared list as a
// readable entry.
QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return "(none)";
    return QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
}

class KeyboardAloneTest : public ShownMainWindowTest {
  protected:
    // Empties the port before each test body, so tests that never clear it themselves still
    // compare only what they caused.
    KeyboardAloneTest() { port.clear(); }
    /// Presses Tab (or Shift+Tab) `count` times from the focus widget and lists the names visited.
    QStringList walk(int count, bool backwards = false) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // Looks up the focus widget anew on each turn, because the previous key moved it. Qt
            // reports Shift+Tab as Key_Backtab with the Shift modifier, so the backward walk sends
            // that pair.
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            names.append(focusName());
        }
        return names;
    }
    // Sends a press or a release alone, and can mark it as an auto-repeat. keyClick() always sends
    // both halves, so it cannot show what happens while a key is held.
    void key(QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }
    // The cast selects the Qt::Key form of keyClick(), letting tables keep their keys as plain
    // integers.
    void click(int qtKey) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(qtKey)); }
    KeyboardGroup* group() const { return form->view().controls.access->keyboardGroup(); }
    /// Note-ons and note-offs sent, without anything around them.
    std::vector<Bytes> notes() const {
        std::vector<Bytes> out;
        for (const Bytes& m : port.sentMessages()) {
            // The mask drops the channel and the bit that separates note-on from note-off, so 0x80
            // to 0x9F pass. A control change, 0xB0, gives 0xA0 and a system exclusive, 0xF0, gives
            // 0xE0, so both are left out.
            if ((m[0] & 0xE0) == 0x80) out.push_back(m);
        }
        return out;
    }
};

// Reading order: the left column, the voice list and the rows beneath it, the right column, the keys.
// The VL sliders are disabled until the VL list is chosen, and so out of the chain.
const QStringList kAdvancedChain{
    "Preset Song",
    "Reverb type",
    "Reverb",
    "Chorus type",
    "Chorus",
    "Variation type",
    "Send To Rvrb",
    "Send To Chrs",
    "Dry",
    "Level",
    "Variation",
    "Initial Level",
    "Attack Time",
    "Release Level",
    "Release Time",
    "Vel Depth",
    "Vel Offset",
    "Voices",
    "Play using computer keyboard",
    "Volume",
    "Transpose",
    "Attack",
    "Decay",
    "Release",
    "Brightness",
    "Harmonic",
    "Ins",
    "Panpot",
    "Play",
    "Record",
    "Sustain",
    "Sostenuto",
    "Soft Pedal",
    "Chord",
    "Modulation",
    "Amp Ctrl",
    "Pitch Depth",
    "LPF Depth",
    "Amp Depth",
    "Vibrato Rate",
    "Vibrato Depth",
    "Vibrato Delay",
    "Porta.Time",
    "Porta.Ctrl",
    "Portamento",
    "Pitch Bend",
    "Keyboard",
};
// Follows its own order rather than being a subset of the advanced chain: Record comes before Play
// here and after it there. Just one voice option is listed because Tab stops only at the checked
// button of an exclusive radio group.
const QStringList kSimpleChain{
    "Voices",
    "Play using computer keyboard",
    "Ins",
    "Preset Song",
    "Switch to Advanced Mode",
    "Record",
    "Play",
    "Keyboard",
};

// Moves the first entry to the end, so A, B, C becomes B, C, A. That is what a full forward round
// visits: the starting control is reached last.
QStringList rotated(const QStringList& chain) { return chain.mid(1) + chain.mid(0, 1); }
// Takes the list by value, so the caller's chain keeps its order.
QStringList reversed(QStringList chain) {
    std::reverse(chain.begin(), chain.end());
    return chain;
}

TEST_F(KeyboardAloneTest, TabAndShiftTabVisitEveryControlOnViewInReadingOrderInEachMode) {
    const struct {
        const char* mode;
        const QStringList& chain;
    } modes[] = {{"simple", kSimpleChain}, {"advanced", kAdvancedChain}};
    // Simple mode has to come first, since the window starts in it and the loop only ever switches
    // to advanced.
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        if (std::string(mode.mode) == "advanced") toAdvanced();
        control<QWidget>("ListView1")->setFocus(Qt::TabFocusReason);
        const int start = static_cast<int>(mode.chain.indexOf("Voices"));
        // Turns the chain so that it begins at "Voices", where the focus was just placed. In the
        // advanced chain that entry has index 17, so the 17 names before it move to the end.
        const QStringList from = mode.chain.mid(start) + mode.chain.mid(0, start);
        EXPECT_EQ(walk(static_cast<int>(from.size())), rotated(from));
        // The forward round ended where it began, so the way back starts at "Voices" too. It
        // visits the last entry first and "Voices" last, which is the plain reversal.
        EXPECT_EQ(walk(static_cast<int>(from.size()), true), reversed(from));
    }
    // A floor on the list's length, so the test cannot be made to pass by cutting down both the
    // chain and the window.
    EXPECT_GE(kAdvancedChain.size(), 40);
}

// Before the choice, Tab goes from Harmonic straight to "Ins". Afterwards the seven VL sliders lie
// between them, and the radio stop is "VL", now the checked option.
TEST_F(KeyboardAloneTest, ChoosingTheVlListBringsItsSlidersIntoTheChain) {
    toAdvanced();
    QTest::mouseClick(control<QWidget>("VoiceOption(3)"), Qt::LeftButton);
    control<QWidget>("Harmonic")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(8), QStringList({"VL Eq Depth", "Pressure", "Embrouchure", "Tonging", "Scream", "Breath",
                                    "Growl", "VL"}));
}

// Covered controls have to report themselves as invisible, or a screen reader would offer things
// the user cannot see.
TEST_F(KeyboardAloneTest, InSimpleModeTheCoveredControlsAreNotShowingButTheChordListKeepsItsLetters) {
    for (const char* name : {"Reverb", "RevType", "Variation", "Sustain", "Panpot", "Pitch", "Label11"}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        EXPECT_TRUE(iface->state().invisible) << name;
    }
    for (const char* name : {"ListView1", "cmdKeyboard", "Preset", "cmdSwitchMode", "keyboardGroup"}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control<QWidget>(name));
        EXPECT_FALSE(iface->state().invisible) << name;
    }
    // Choosing a voice list hands the focus to the chord list, whose first letters still choose.
    QTest::mouseClick(control<QWidget>("VoiceOption(1)"), Qt::LeftButton);
    auto* chord = control<QListWidget>("chord");
    // The letter below goes to the focus widget, so the test stops here if the chord list did not
    // receive the focus.
    ASSERT_EQ(QApplication::focusWidget(), chord);
    click(Qt::Key_F);
    EXPECT_EQ(chord->currentItem()->text(), "f=Major");

    toAdvanced();
    // The same slider was invisible a moment ago, which shows that the state follows the mode and
    // is not fixed at start.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control<QWidget>("Reverb"))->state().invisible);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(control<QWidget>("Reverb"))->state().focusable);
}

struct SliderKey {
    const char* slider;
    Qt::Key key;
    // Every message expected from the one key press, in order. A single slider step may need
    // several.
    std::vector<Bytes> sent;
    const char* caption;
};

TEST_F(KeyboardAloneTest, ASliderChangedByAKeySendsOnceAsAClickDoesAndShowsItsCaption) {
    toAdvanced();
    // The rows run in one window and build on each other, so their order matters. Home puts Panpot
    // at 0 and Right then gives 1, shown as 1 - 64 = -63. PageUp takes Decay from 64 to 74 (0x4A),
    // shown as 10, and Down takes it back to 73. Transpose at 48 is shown as 48 - 24 = 24 and sent
    // as 64 + 24 = 0x58.
    const SliderKey cases[] = {
        {"Panpot", Qt::Key_Home, {{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x00, 0xF7}}, "Panpot = Rnd"},
        {"Panpot", Qt::Key_Right, {{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x0E, 0x01, 0xF7}}, "Panpot = -63"},
        {"Transpose",
         Qt::Key_End,
         {{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x06, 0x58, 0xF7}},
         "Transpose = 24"},
        {"Decay", Qt::Key_PageUp, {{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x1B, 0x4A, 0xF7}}, "Decay = 10"},
        {"Decay", Qt::Key_Down, {{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x1B, 0x49, 0xF7}}, "Decay = 9"},
        {"Chorus", Qt::Key_Up, {{0xB0, 93, 1}}, "Chorus = 1"},
        {"Reverb", Qt::Key_Left, {{0xB0, 91, 39}}, "Reverb = 39"},
        {"Velocity", Qt::Key_PageDown, {{0xB0, 7, 90}}, "Volume = 90"},
        {"VibDepth",
         Qt::Key_Left,
         {{0xB0, 99, 1}, {0xB0, 98, 9}, {0xB0, 6, 63}, {0xB0, 101, 127}, {0xB0, 100, 127}},
         "Vibrato Depth = -1"},
    };
    for (const SliderKey& c : cases) {
        SCOPED_TRACE(c.slider);
        auto* bar = control<QScrollBar>(c.slider);
        bar->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), bar);
        port.clear();
        click(c.key);
        EXPECT_EQ(port.sentMessages(), c.sent);
        // One pause is expected per message, so VibDepth's step makes five: two select the
        // parameter, one carries the value 63, and two set the selection back to none.
        EXPECT_EQ(port.count(test::RecordingPort::Call::Pause), static_cast<int>(c.sent.size()));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Value), c.caption);
        EXPECT_EQ(QApplication::focusWidget(), bar);  // sliders keep the focus
    }
}

TEST_F(KeyboardAloneTest, SpaceTogglesASwitchWhichThenHandsTheFocusBack) {
    toAdvanced();
    auto* sustain = control<QPushButton>("Sustain");
    sustain->setFocus(Qt::TabFocusReason);
    click(Qt::Key_Space);
    // The port was not cleared after toAdvanced(), so this also shows that changing the mode sends
    // nothing.
    EXPECT_EQ(port.sentMessages(), std::vector<Bytes>({{0xB0, 64, 127}}));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(sustain)->state().checked);
    // Unlike a slider, a switch gives the focus away once used, and the chord list gets it, so its
    // letters work again at once.
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>("chord"));
}

struct KeyPlay {
    const char* what;
    std::vector<int> moves;  ///< keys pressed before the play key
    Qt::Key play;
    std::vector<Bytes> notes;
    // Name of the key the group should report as focused after the moves, which is also the one
    // that must sound.
    const char* focusedKey;
};

// The sounding note is 12 plus the key index: from key 48, one step left is key 47 and note 59.
// End goes to key 72, and a further Right must stay there, giving note 84 and not stepping past
// the last key.
TEST_F(KeyboardAloneTest, TheKeyboardGroupMovesBetweenKeysAndPlaysTheFocusedOneWhileHeld) {
    const KeyPlay cases[] = {
        {"start at middle C", {}, Qt::Key_Space, {{0x90, 60, 127}, {0x80, 60, 0}}, "C4"},
        {"one key left", {Qt::Key_Left}, Qt::Key_Return, {{0x90, 59, 127}, {0x80, 59, 0}}, "B3"},
        {"two right", {Qt::Key_Right, Qt::Key_Right}, Qt::Key_Space, {{0x90, 62, 127}, {0x80, 62, 0}}, "D4"},
        {"lowest key", {Qt::Key_Home}, Qt::Key_Space, {{0x90, 12, 127}, {0x80, 12, 0}}, "C0"},
        {"past the top", {Qt::Key_End, Qt::Key_Right}, Qt::Key_Enter, {{0x90, 84, 127}, {0x80, 84, 0}}, "C6"},
    };
    for (const KeyPlay& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the focus away first, so that each row enters the group afresh and not with the
        // focus left by the row before.
        form->view().controls.chord->setFocus();
        group()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focusName(), "Keyboard");
        // The previous row left the group on another key, so the starting point is set back to
        // middle C.
        group()->setCurrentKey(48);
        for (int move : c.moves) click(move);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(group());
        ASSERT_NE(iface->focusChild(), nullptr);
        EXPECT_EQ(iface->focusChild()->text(QAccessible::Name), c.focusedKey);
        EXPECT_TRUE(iface->focusChild()->state().focused);
        port.clear();
        key(QEvent::KeyPress, c.play);
        EXPECT_TRUE(iface->focusChild()->state().pressed);
        // A held key arrives as a series of presses marked as repeats. They must not strike the
        // note again, so the count stays at one until the release.
        key(QEvent::KeyPress, c.play, true);  // a held key repeats
        key(QEvent::KeyPress, c.play, true);
        EXPECT_EQ(notes().size(), 1u);
        key(QEvent::KeyRelease, c.play);
        EXPECT_EQ(notes(), c.notes);
        EXPECT_FALSE(iface->focusChild()->state().pressed);
    }
}

// One key press can start several notes, and all of them must end even if the release never
// reaches the group.
TEST_F(KeyboardAloneTest, TheKeyboardGroupPlaysTheChordListsChordAndStopsWhenTheFocusLeaves) {
    toAdvanced();
    form->view().controls.chord->setFocus(Qt::TabFocusReason);
    click(Qt::Key_F);  // "f=Major": key 24, a C, sounds C, E and the G below
    group()->setFocus(Qt::TabFocusReason);
    click(Qt::Key_Home);
    group()->setCurrentKey(24);
    port.clear();
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(notes(), std::vector<Bytes>({{0x90, 36, 127}, {0x90, 40, 127}, {0x90, 31, 127}}));
    // No release of Space is sent, so leaving the group is the only thing that can stop the chord.
    QTest::keyClick(group(), Qt::Key_Tab);  // Tab away while Space is held
    // The list holds the whole history since the clear: three note-ons, then a note-off for each
    // in the same order. Key 24 gives 12 + 24 = 36, and the other two notes lie 4 above and 5
    // below it.
    EXPECT_EQ(notes(), std::vector<Bytes>({{0x90, 36, 127},
                                           {0x90, 40, 127},
                                           {0x90, 31, 127},
                                           {0x80, 36, 0},
                                           {0x80, 40, 0},
                                           {0x80, 31, 0}}));
    EXPECT_NE(QApplication::focusWidget(), group());
}

TEST_F(KeyboardAloneTest, TheKeyInFocusIsOutlinedWhileTheKeyboardHasTheFocus) {
    // A band two pixels wide inside the key's face, in a colour of its own.
    const auto outlined = [](QWidget* key) {
        const QImage picture = key->grab().toImage();
        // Three quarters of the way down, in the lower part of the key.
        const int y = picture.height() * 3 / 4;
        // Columns 2 and 3 must match each other and differ from their neighbours 1 and 4. A key
        // filled evenly with one colour therefore does not count as outlined.
        return picture.pixelColor(2, y) == picture.pixelColor(3, y) &&
               picture.pixelColor(2, y) != picture.pixelColor(1, y) &&
               picture.pixelColor(3, y) != picture.pixelColor(4, y);
    };
    QWidget* middleC = form->view().controls.keyboard->touch(48);
    EXPECT_FALSE(outlined(middleC));
    // Play comes just before the keyboard in the simple chain, so a single Tab enters the group.
    // No key is set beforehand, which shows that the group starts on key 48.
    form->view().adapters.recorderPanel->cmdPlay()->setFocus();
    click(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), group());
    EXPECT_TRUE(outlined(middleC));
    click(Qt::Key_Right);
    EXPECT_FALSE(outlined(middleC));
    EXPECT_TRUE(outlined(form->view().controls.keyboard->touch(49)));
    // The outline marks the focus, not merely the current key, so it has to vanish when the focus
    // goes elsewhere.
    form->view().controls.chord->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(outlined(form->view().controls.keyboard->touch(49)));
}

// A note played by Space must take the same way into the recorder as any other, between the click
// that starts recording and the one that ends it.
TEST_F(KeyboardAloneTest, ARecordingTakesTheKeyPlayedBySpace) {
    QTest::mouseClick(form->view().adapters.recorderPanel->cmdRecord(), Qt::LeftButton);
    group()->setFocus(Qt::TabFocusReason);
    group()->setCurrentKey(50);
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyRelease, Qt::Key_Space);
    QTest::mouseClick(form->view().adapters.recorderPanel->cmdRecord(), Qt::LeftButton);
    const std::vector<RecordedNote> recorded = form->view().recorderSheets.notes();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded.front().key, "50");  // the key index, as the recording file stores it
    // The port carries the MIDI note, 12 + 50 = 62, while the recording holds the index 50. The
    // two numbers must not be confused.
    EXPECT_EQ(notes(), std::vector<Bytes>({{0x90, 62, 127}, {0x80, 62, 0}}));
}

// In this mode the computer's keys already play notes, so the group must not answer Space with a
// note of its own.
TEST_F(KeyboardAloneTest, WhileTheComputerKeyboardPlaysTheGroupLeavesItsKeysAlone) {
    QTest::keyClick(form.get(), Qt::Key_F4);
    // If F4 had not switched the mode on, the silence checked below would have no meaning.
    ASSERT_TRUE(form->view().controls.cmdKeyboard->isChecked());
    group()->setFocus(Qt::TabFocusReason);
    port.clear();
    key(QEvent::KeyPress, Qt::Key_Space);
    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(notes().empty());
}

}  // namespace
}  // namespace keyvora
