// SPDX-License-Identifier: GPL-3.0-or-later
// The voice browser on a started window: choosing a list and a voice with the mouse, the VL list's
// set-up and rules, and list files that cannot be read.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "core/voices/VoiceBrowser.h"
#include "support/MainWindowFixture.h"
#include "support/ScrollBarParts.h"
#include "support/Transcript.h"
#include "ui/controls/ClickLabel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/sound/SoundPlaces.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora::test {
namespace {

using Lines = std::vector<std::string>;

// Drives the browser mostly through mouse events on the list's viewport and the option buttons,
// and reads back three things: the rows shown, the bytes sent and the message boxes raised.
class VoiceBrowserPanelTest : public testing::MainWindowTest {
  protected:
    VoiceBrowserPanelTest() {
        form->view().controls.menu.mnuViewAdvanced->trigger();  // the VL sliders show in the advanced view
        form->show();
        form->activateWindow();
        // An ASSERT returns from its function and cannot be used in a constructor, so a window
        // that does not become active is recorded with EXPECT. The tests that look at
        // QApplication::focusWidget() need the active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Start-up sends messages of its own; they are dropped so that each test begins with an
        // empty record.
        port.clear();
        boxes.clear();
    }

    QTreeWidget* list() const { return form->view().controls.voices->ListView1(); }
    QRadioButton* option(VoiceListIndex list) const {
        return form->view().controls.voices->VoiceOption(list);
    }
    /// A user's click on a voice-list option.
    void clickOption(VoiceListIndex list) { QTest::mouseClick(option(list), Qt::LeftButton); }
    /// Where the row of the voice named name is on the list's viewport, scrolled into view as a user
    /// would scroll to it.
    QPoint voiceAt(const QString& name) {
        const QList<QTreeWidgetItem*> found = list()->findItems(name, Qt::MatchExactly, 0);
        // The name must match exactly one row. Otherwise the failure is recorded and a null point
        // is returned, so the test goes on with a position that means nothing.
        if (found.size() != 1) {
            ADD_FAILURE() << "no single row " << name.toStdString();
            return {};
        }
        // Scrolling comes before the rectangle is read, because visualItemRect gives viewport
        // coordinates, which change as the list scrolls.
        list()->scrollToItem(found.first());
        return list()->visualItemRect(found.first()).center();
    }
    /// A user's click on the row whose voice is named name: press and release on it.
    void clickVoice(const QString& name) {
        const QPoint at = voiceAt(name);
        QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at);
    }
    /// A press on one place of the list, the mouse dragged with the button down, the release on another.
    void dragOnList(QPoint from, QPoint to) {
        QWidget* rows = list()->viewport();
        QTest::mousePress(rows, Qt::LeftButton, {}, from);
        const int steps = 4;
        // Multiplying before dividing makes the last move land exactly on the target: from y = 10
        // to y = 50 the moves go to 20, 30, 40 and 50. The release then happens where the mouse
        // already is.
        for (int i = 1; i <= steps; ++i) QTest::mouseMove(rows, from + (to - from) * i / steps);
        QTest::mouseRelease(rows, Qt::LeftButton, {}, to);
    }
    /// The rows shown highlighted.
    QStringList highlighted() const {
        QStringList names;
        for (const QTreeWidgetItem* item : list()->selectedItems()) names.append(item->text(0));
        return names;
    }
    QStringList row(int index) const {
        const QTreeWidgetItem* item = list()->topLevelItem(index);
        // An index past the end gives an empty list, so a missing row shows up as a failed
        // comparison and not as a null pointer being read.
        return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
    }
    Lines sent() { return takeTranscript(port); }
    // Channels count from zero, so 2 selects the one whose messages start with B2 and C2. Whatever
    // the change itself sends is dropped.
    void useChannel(int channel) {
        form->view().controls.menu.Chn[channel]->trigger();
        port.clear();
    }
};

TEST_F(VoiceBrowserPanelTest, ChoosingAListSendsItsBankThenTheFirstVoice) {
    clickOption(VoiceListIndex::Fx);
    // The first message belongs to the list (40 for this one); the other two come from the row's
    // second and third columns, here 0 and 0.
    EXPECT_EQ(sent(), paced({"B0 00 40", "B0 20 00", "C0 00"}));
    EXPECT_EQ(list()->topLevelItemCount(), 42);
    EXPECT_EQ(row(0), (QStringList{"CutNz1", "0", "0"}));
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(0));
    // A name with a space stays one field.
    EXPECT_EQ(list()->findItems("Bird 2", Qt::MatchExactly, 0).size(), 1);

    // A voice from the list already chosen sends just its own two numbers; the list's B0 00
    // message is not repeated. Rain's last number is 20, which is 32.
    clickVoice("Rain");
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 20"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VoiceBrowserPanelTest, TheHighlightedVoiceIsAlwaysTheVoiceLastSent) {
    clickOption(VoiceListIndex::Fx);
    sent();
    // Pressed on Rain, released on Thunder: Thunder is highlighted and sent.
    dragOnList(voiceAt("Rain"), voiceAt("Thunder"));
    // Rain would be 20 and Thunder is 21. One pair of messages shows that neither the press nor
    // the rows passed on the way sent anything.
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 21"}));
    EXPECT_EQ(highlighted(), QStringList{"Thunder"});
    EXPECT_EQ(list()->currentItem()->text(0), "Thunder");
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);

    // A press and release on the same row sends it, also when it is the row highlighted already.
    clickVoice("Dog");
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 30"}));
    clickVoice("Dog");
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 30"}));
    EXPECT_EQ(highlighted(), QStringList{"Dog"});
}

TEST_F(VoiceBrowserPanelTest, AClickBelowTheRowsHandsTheFocusBackAndKeepsTheVoice) {
    clickOption(VoiceListIndex::Drum);  // nine rows: the list has room below them
    clickVoice("Jazz");
    // Reading the transcript and ignoring it discards the messages of the set-up clicks, so the
    // checks below see only what follows.
    sent();
    const QRect lastRow = list()->visualItemRect(list()->topLevelItem(list()->topLevelItemCount() - 1));
    // One row's height below the last row, where the list shows nothing.
    const QPoint below = lastRow.center() + QPoint(0, 2 * lastRow.height());
    // Checks that the point really lies on the viewport as the window lays it out. With a shorter
    // list widget the click would hit something else, and the test would prove nothing.
    ASSERT_EQ(form->childAt(form->mapFromGlobal(list()->viewport()->mapToGlobal(below))), list()->viewport())
        << "the list has no room below its rows";

    // The focus is put on the list first, so that finding it on the chord list afterwards shows
    // that the click moved it.
    list()->setFocus();
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);
    EXPECT_EQ(highlighted(), QStringList{"Jazz"});
    // 20 is Jazz, the row that was highlighted before the click.
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 20"}));  // the voice shown, once more

    // Pressed on the last row and dragged below the rows: that row stays highlighted and is the voice
    // sent.
    dragOnList(voiceAt("Classic"), below);
    EXPECT_EQ(highlighted(), QStringList{"Classic"});
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 30"}));
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);
}

TEST_F(VoiceBrowserPanelTest, EveryListOnItsChannel) {
    struct Case {
        int channel;
        VoiceListIndex list;
        int rows;
        QStringList first;
        Lines messages;
    };
    // The channel is the low half of the first byte of each message: 4 gives B4 and C4, 15 gives
    // BF and CF. The list's own number stays the same whatever the channel: Ins sends 00 on both 0
    // and 15. The VL list is not in the table, as it is allowed on channel 1 alone and has tests
    // of its own.
    const Case cases[] = {
        {0, VoiceListIndex::Ins, 438, {"GrandPno", "0", "0"}, {"B0 00 00", "B0 20 00", "C0 00"}},
        {4, VoiceListIndex::Fx, 42, {"CutNz1", "0", "0"}, {"B4 00 40", "B4 20 00", "C4 00"}},
        {9, VoiceListIndex::Drum, 9, {"Standard1", "0", "0"}, {"B9 00 7F", "B9 20 00", "C9 00"}},
        {15, VoiceListIndex::Ins, 438, {"GrandPno", "0", "0"}, {"BF 00 00", "BF 20 00", "CF 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        form->view().state.CurrentChannel = static_cast<std::int16_t>(c.channel);
        // The browser is called directly, without the mouse, so the checks below also show that
        // the option button and the rows follow the call.
        form->view().voices.browser->VoiceOption_Click(c.list);
        EXPECT_EQ(sent(), paced(c.messages));
        EXPECT_TRUE(option(c.list)->isChecked());
        EXPECT_EQ(list()->topLevelItemCount(), c.rows);
        EXPECT_EQ(row(0), c.first);
    }
}

// E.Grand is chosen first so that the selection is away from the top; GrandPno being current again
// then shows that the list was filled anew.
TEST_F(VoiceBrowserPanelTest, ChoosingTheListAlreadyShownRefillsAndResends) {
    clickVoice("E.Grand");
    sent();
    clickOption(VoiceListIndex::Ins);
    EXPECT_EQ(sent(), paced({"B0 00 00", "B0 20 00", "C0 00"}));
    EXPECT_EQ(list()->topLevelItemCount(), 438);
    EXPECT_EQ(list()->currentItem()->text(0), "GrandPno");
}

TEST_F(VoiceBrowserPanelTest, VlListOnChannelOneSetsUpThePlugInAndLocksChords) {
    // Row 5 is chosen so that the return to row 0 under the VL list can be seen.
    form->view().controls.chord->setCurrentRow(5);
    clickOption(VoiceListIndex::Vl);
    // The list sends 51, then the first row's 112 and 21 as 70 and 15. Six set-up messages follow,
    // for the odd addresses 03 to 0D with the values 15 to 1A. No slider message comes after them,
    // because the VL sliders already stand at 64.
    EXPECT_EQ(sent(),
              paced({"B0 00 51", "B0 20 70", "C0 15", "F0 43 10 4C 09 00 03 15 F7",
                     "F0 43 10 4C 09 00 05 16 F7", "F0 43 10 4C 09 00 07 17 F7", "F0 43 10 4C 09 00 09 18 F7",
                     "F0 43 10 4C 09 00 0B 19 F7", "F0 43 10 4C 09 00 0D 1A F7"}));
    EXPECT_EQ(row(0), (QStringList{"Org-Squeeze", "112", "21"}));
    for (SoundSlider id : kVlSliders) {
        EXPECT_TRUE(form->view().controls.sound->slider(id)->isEnabled()) << sliderPlace(id).name;
        EXPECT_EQ(form->view().controls.sound->slider(id)->value(), 64) << sliderPlace(id).name;
    }
    EXPECT_EQ(form->view().controls.chord->currentRow(), 0);
    EXPECT_FALSE(form->view().controls.chord->isEnabled());

    // Only channel 1 while the VL list is chosen.
    form->view().controls.menu.Chn[2]->trigger();
    // The refusal has to leave everything as it was: one box, the channel still 0, the check mark
    // back on the first menu entry and nothing sent.
    EXPECT_EQ(boxes, std::vector<std::string>{"Sorry, VL Plug-in is only for channel 1."});
    EXPECT_EQ(form->view().state.CurrentChannel, 0);
    EXPECT_TRUE(form->view().controls.menu.Chn[0]->isChecked());
    EXPECT_FALSE(form->view().controls.menu.Chn[2]->isChecked());
    EXPECT_TRUE(sent().empty());

    // Another list frees the chords and locks the VL sliders again, with their plain captions.
    form->view().controls.sound->label(SoundSlider::VLGrowl)->setText("Growl = 3");
    // The Growl caption was changed without moving its slider, so finding it plain again shows
    // that leaving the VL list resets the captions whatever the sliders did.
    clickOption(VoiceListIndex::Drum);
    for (SoundSlider id : kVlSliders) {
        EXPECT_FALSE(form->view().controls.sound->slider(id)->isEnabled()) << sliderPlace(id).name;
        EXPECT_EQ(form->view().controls.sound->label(id)->text(), sliderRow(id).caption);
    }
    EXPECT_EQ(form->view().controls.sound->label(SoundSlider::VLGrowl)->text(), "Growl");
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
}

TEST_F(VoiceBrowserPanelTest, VlListSetsTheVlSlidersAwayFrom64BackAfterItsSetUp) {
    using S = SoundSlider;
    clickOption(VoiceListIndex::Vl);
    sent();
    // The user moves three VL sliders with their arrows, then leaves the VL list; they keep their values.
    const auto arrow = [this](SoundSlider id, QStyle::SubControl part) {
        QScrollBar* bar = form->view().controls.sound->slider(id);
        QTest::mouseClick(bar, Qt::LeftButton, {}, scrollBarPartCentre(bar, part));
    };
    // From 64, two steps up take Pressure to 65 and 66 (41, 42), one step down takes Scream to 63
    // (3F) and one step up takes the EQ depth to 65 (41). The other four sliders stay at 64, so
    // that both cases are covered when the list is chosen again.
    arrow(S::VLPressure, QStyle::SC_ScrollBarAddLine);
    arrow(S::VLPressure, QStyle::SC_ScrollBarAddLine);
    arrow(S::VLScream, QStyle::SC_ScrollBarSubLine);
    arrow(S::VLFilterEqDepth, QStyle::SC_ScrollBarAddLine);
    ASSERT_EQ(sent(), paced({"F0 43 10 4C 09 00 04 41 F7", "F0 43 10 4C 09 00 04 42 F7",
                             "F0 43 10 4C 09 00 0A 3F F7", "F0 43 10 4C 08 00 71 41 F7"}));
    clickOption(VoiceListIndex::Ins);
    sent();

    clickOption(VoiceListIndex::Vl);
    // The list's three messages, the six set-up messages, then one message for each slider that moves
    // back to 64, in the order pressure, embouchure, tonguing, scream, breath, growl, EQ depth.
    EXPECT_EQ(sent(),
              paced({"B0 00 51", "B0 20 70", "C0 15", "F0 43 10 4C 09 00 03 15 F7",
                     "F0 43 10 4C 09 00 05 16 F7", "F0 43 10 4C 09 00 07 17 F7", "F0 43 10 4C 09 00 09 18 F7",
                     "F0 43 10 4C 09 00 0B 19 F7", "F0 43 10 4C 09 00 0D 1A F7", "F0 43 10 4C 09 00 04 40 F7",
                     "F0 43 10 4C 09 00 0A 40 F7", "F0 43 10 4C 08 00 71 40 F7"}));
    // The three sliders that move back to 64 show a value, as after any move. The four that stood
    // there already do not change, so they send nothing and keep their plain captions.
    const std::vector<std::pair<SoundSlider, QString>> captions{
        {S::VLPressure, "Pressure = 0"},
        {S::VLEmbrouchure, "Embrouchure"},
        {S::VLTonging, "Tonging"},
        {S::VLScream, "Scream = 0"},
        {S::VLBreath, "Breath"},
        {S::VLGrowl, "Growl"},
        {S::VLFilterEqDepth, "VL Eq Depth = 0"},
    };
    for (const auto& [id, caption] : captions) {
        EXPECT_EQ(form->view().controls.sound->slider(id)->value(), 64) << sliderPlace(id).name;
        EXPECT_EQ(form->view().controls.sound->label(id)->text(), caption);
    }
}

TEST_F(VoiceBrowserPanelTest, VlListOnAnotherChannelIsRefusedForTheInsList) {
    // The channel is changed while the Ins list is shown, where this is allowed; the refusal comes
    // when the VL list is asked for.
    useChannel(2);
    clickOption(VoiceListIndex::Vl);
    EXPECT_EQ(boxes, std::vector<std::string>{"Sorry, VL Plug-in is only for channel 1."});
    EXPECT_TRUE(option(VoiceListIndex::Ins)->isChecked());
    EXPECT_FALSE(option(VoiceListIndex::Vl)->isChecked());
    // The refusal chooses the Ins list in full: its number and its first voice go out on the
    // current channel, and no VL set-up message is sent.
    EXPECT_EQ(sent(), paced({"B2 00 00", "B2 20 00", "C2 00"}));
    EXPECT_EQ(row(0), (QStringList{"GrandPno", "0", "0"}));
    EXPECT_FALSE(form->view().controls.sound->slider(SoundSlider::VLPressure)->isEnabled());
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
}

// The tune and the VL list each lock the chord list. Choosing an ordinary list lifts the lock of
// the VL list but not that of a playing tune.
TEST_F(VoiceBrowserPanelTest, ChordListStaysLockedWhileThePresetTunePlays) {
    form->view().controls.Preset->setChecked(true);
    clickOption(VoiceListIndex::Fx);
    EXPECT_FALSE(form->view().controls.chord->isEnabled());
    form->view().controls.Preset->setChecked(false);
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
}

TEST_F(VoiceBrowserPanelTest, ThePresetTuneStoppingOnTheVlListLeavesTheChordListLocked) {
    clickOption(VoiceListIndex::Vl);
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    ASSERT_TRUE(form->view().controls.Preset->isChecked());
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    // The tune has stopped, but the VL list is still chosen and keeps the chords locked.
    EXPECT_FALSE(form->view().controls.chord->isEnabled());

    clickOption(VoiceListIndex::Fx);
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    // The lock is now the tune's alone, since Fx has replaced the VL list; the next click, which
    // stops the tune, frees the chords.
    EXPECT_FALSE(form->view().controls.chord->isEnabled());
    QTest::mouseClick(form->view().controls.Preset, Qt::LeftButton);
    EXPECT_TRUE(form->view().controls.chord->isEnabled());
}

TEST_F(VoiceBrowserPanelTest, FocusGoesToTheChordListOrElseTheWindow) {
    clickOption(VoiceListIndex::Fx);
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);
    clickOption(VoiceListIndex::Vl);
    // The VL list disables the chord list, and a disabled widget cannot take the focus, so it goes
    // to the window itself.
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    clickVoice("Org-MouthKey");
    EXPECT_EQ(QApplication::focusWidget(), form.get());
}

TEST_F(VoiceBrowserPanelTest, AListFileThatCannotBeReadIsNamedAndNothingIsSentForItsFirstRow) {
    const QString drum = QDir(folder.path()).filePath("DRUM.TXT");
    const QString sfx = QDir(folder.path()).filePath("SFX.TXT");
    // The file is removed after the window has started, so the failure shows that the list is read
    // when it is chosen.
    ASSERT_TRUE(QFile::remove(sfx));
    clickOption(VoiceListIndex::Fx);
    ASSERT_EQ(boxes.size(), 1u);
    // Only the first line of the message is compared; any text after it is left open.
    EXPECT_EQ(QString::fromStdString(boxes[0]).section('\n', 0, 0),
              QString("The voice list \"%1\" could not be read.").arg(QDir::toNativeSeparators(sfx)));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // The list's own message still goes out. The two that would carry a row's numbers do not,
    // because there is no row.
    EXPECT_EQ(sent(), paced({"B0 00 40"}));
    // A click on the empty list: no row to send.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(QApplication::focusWidget(), form->view().controls.chord);
}

TEST_F(VoiceBrowserPanelTest, AListFileNotInTheFormatIsReported) {
    struct Case {
        QByteArray bytes;
        int rows;
        Lines messages;
    };
    // Text without the expected commas gives no rows, just like an empty file. In the last case
    // one line has a word where a number belongs: two rows are shown, the first is sent as usual,
    // and the file is still reported.
    const Case cases[] = {
        {"", 0, {"B9 00 7F"}},
        {"Standard1;0;0\r\nRoom 0 8", 0, {"B9 00 7F"}},
        {"Standard1,0,0\r\nRoom,zero,8\r\nJazz,0,32", 2, {"B9 00 7F", "B9 20 00", "C9 00"}},
    };
    useChannel(9);
    // Each pass must find exactly one box, so the record is emptied here and again at the end of
    // the loop.
    boxes.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QFile file(QDir(folder.path()).filePath("DRUM.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes the buffered bytes to disk before the click makes the browser read the
        // file.
        file.close();
        // From the second pass on, the Drum list is already chosen; the click reads its file again
        // all the same.
        clickOption(VoiceListIndex::Drum);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("DRUM.TXT\" could not be read."), std::string::npos) << boxes[0];
        EXPECT_EQ(list()->topLevelItemCount(), c.rows);
        EXPECT_EQ(sent(), paced(c.messages));
        boxes.clear();
    }
}

}  // namespace
}  // namespace keyvora::test
