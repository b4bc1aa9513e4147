// The voice browser on a started window: choosing a list and a voice, the VL list's set-up and rules,
// and list files that cannot be read.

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

#include "app/MainWindowFixture.h"
#include "support/Transcript.h"
#include "ui/controls/ClickLabel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowser.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora::test {
namespace {

using Lines = std::vector<std::string>;

// Each test starts with an empty port log and no message boxes, because the constructor drops what
// start-up left there. The expectations can then name exact, complete lists.
class VoiceBrowserTest : public testing::MainWindowTest {
  protected:
    VoiceBrowserTest() {
        port.clear();
        boxes.clear();
    }

    QTreeWidget* list() const { return form->voices().ListView1(); }
    QRadioButton* option(int index) const { return form->voices().VoiceOption(index); }
    /// A user's click on a voice-list option.
    void clickOption(int index) { option(index)->click(); }
    /// A user's click on the row whose voice is named name.
    void clickVoice(const QString& name) {
        // The match must be exact and unique. The assertion only leaves this helper, not the
        // calling test, so after a failed lookup the test goes on with the old voice still
        // selected.
        const QList<QTreeWidgetItem*> found = list()->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // The row is made current before the signal goes out, as with a real click. Setting the
        // current row does not emit itemClicked by itself, so both calls are needed.
        list()->setCurrentItem(found.first());
        emit list()->itemClicked(found.first(), 0);
    }
    // Gives the three column texts, or an empty list when the row does not exist, so a missing row
    // fails the comparison instead of dereferencing null.
    QStringList row(int index) const {
        const QTreeWidgetItem* item = list()->topLevelItem(index);
        return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
    }
    // Reading also empties the port, so each call returns only what was sent since the previous
    // one. Call it to discard messages a later expectation should not see.
    Lines sent() {
        Lines lines = transcript(port);
        port.clear();
        return lines;
    }
    // Channels count from 0 here, so 2 gives status bytes B2 and C2. Whatever the switch itself
    // sends is thrown away.
    void useChannel(int channel) {
        form->Chn(channel)->trigger();
        port.clear();
    }
};

TEST_F(VoiceBrowserTest, ChoosingAListSendsItsBankThenTheFirstVoice) {
    clickOption(kFxList);
    // Controller 00 carries the bank's high byte, controller 20 its low byte, and C0 the program.
    // The high byte belongs to the list, so the click on Rain below sends only the other two.
    EXPECT_EQ(sent(), paced({"B0 00 40", "B0 20 00", "C0 00"}));
    EXPECT_EQ(list()->topLevelItemCount(), 42);
    EXPECT_EQ(row(0), (QStringList{"CutNz1", "0", "0"}));
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(0));
    // A name with a space stays one field.
    EXPECT_EQ(list()->findItems("Bird 2", Qt::MatchExactly, 0).size(), 1);

    clickVoice("Rain");
    EXPECT_EQ(sent(), paced({"B0 20 00", "C0 20"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VoiceBrowserTest, EveryListOnItsChannel) {
    struct Case {
        int channel, list, rows;
        QStringList first;
        Lines messages;
    };
    // The low half of the status byte is the channel: 9 gives B9 and C9, 15 gives BF and CF. The
    // cases share one window, so the last also shows a return to the first list.
    const Case cases[] = {
        {0, kInsList, 438, {"GrandPno", "0", "0"}, {"B0 00 00", "B0 20 00", "C0 00"}},
        {4, kFxList, 42, {"CutNz1", "0", "0"}, {"B4 00 40", "B4 20 00", "C4 00"}},
        {9, kDrumList, 9, {"Standard1", "0", "0"}, {"B9 00 7F", "B9 20 00", "C9 00"}},
        {15, kInsList, 438, {"GrandPno", "0", "0"}, {"BF 00 00", "BF 20 00", "CF 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // The channel is set directly in the state and the handler called without a click, so the
        // handler itself has to check the option button.
        form->state().CurrentChannel = static_cast<std::int16_t>(c.channel);
        form->voiceBrowser().VoiceOption_Click(c.list);
        EXPECT_EQ(sent(), paced(c.messages));
        EXPECT_TRUE(option(c.list)->isChecked());
        EXPECT_EQ(list()->topLevelItemCount(), c.rows);
        EXPECT_EQ(row(0), c.first);
    }
}

TEST_F(VoiceBrowserTest, ChoosingTheListAlreadyShownRefillsAndResends) {
    clickVoice("E.Grand");
    // Drops the messages for E.Grand, leaving only those of the repeated list click to compare.
    sent();
    clickOption(kInsList);
    EXPECT_EQ(sent(), paced({"B0 00 00", "B0 20 00", "C0 00"}));
    EXPECT_EQ(list()->topLevelItemCount(), 438);
    EXPECT_EQ(list()->currentItem()->text(0), "GrandPno");
}

TEST_F(VoiceBrowserTest, VlListOnChannelOneSetsUpThePlugInAndLocksChords) {
    // Starts away from row 0 so that the reset to row 0 checked below is a visible change.
    form->chord()->setCurrentRow(5);
    clickOption(kVlList);
    EXPECT_EQ(sent(),
              paced({"B0 00 51", "B0 20 70", "C0 15", "F0 43 10 4C 09 00 03 15 F7",
                     "F0 43 10 4C 09 00 05 16 F7", "F0 43 10 4C 09 00 07 17 F7", "F0 43 10 4C 09 00 09 18 F7",
                     "F0 43 10 4C 09 00 0B 19 F7", "F0 43 10 4C 09 00 0D 1A F7"}));
    // The file's decimal columns are the bank's low byte and the program: 112 is sent as 70 and 21
    // as 15.
    EXPECT_EQ(row(0), (QStringList{"Org-Squeeze", "112", "21"}));
    for (SoundSlider id : kVlSliders) {
        EXPECT_TRUE(form->sound().slider(id)->isEnabled()) << sliderRow(id).name;
        EXPECT_EQ(form->sound().slider(id)->value(), 64) << sliderRow(id).name;
    }
    EXPECT_EQ(form->chord()->currentRow(), 0);
    EXPECT_FALSE(form->chord()->isEnabled());

    // Only channel 1 while the VL list is chosen.
    form->Chn(2)->trigger();
    EXPECT_EQ(boxes, std::vector<std::string>{"Sorry, VL Plug-in is only for channel 1."});
    EXPECT_EQ(form->state().CurrentChannel, 0);
    // Triggering the channel action moves its check mark, so a refusal has to put the mark back as
    // well as keep the state.
    EXPECT_TRUE(form->Chn(0)->isChecked());
    EXPECT_FALSE(form->Chn(2)->isChecked());
    EXPECT_TRUE(sent().empty());

    // Another list frees the chords and locks the VL sliders again, with their plain captions.
    form->sound().label(SoundSlider::VLGrowl)->setText("Growl = 3");
    clickOption(kDrumList);
    for (SoundSlider id : kVlSliders) {
        EXPECT_FALSE(form->sound().slider(id)->isEnabled()) << sliderRow(id).name;
        EXPECT_EQ(form->sound().label(id)->text(), sliderRow(id).caption);
    }
    // The loop compares with the table's own caption; this literal also pins down the text.
    EXPECT_EQ(form->sound().label(SoundSlider::VLGrowl)->text(), "Growl");
    EXPECT_TRUE(form->chord()->isEnabled());
}

// After the refusal the browser falls back to the instrument list and sends its full selection on
// the current channel, so list, buttons and sound agree.
TEST_F(VoiceBrowserTest, VlListOnAnotherChannelIsRefusedForTheInsList) {
    useChannel(2);
    clickOption(kVlList);
    EXPECT_EQ(boxes, std::vector<std::string>{"Sorry, VL Plug-in is only for channel 1."});
    EXPECT_TRUE(option(kInsList)->isChecked());
    EXPECT_FALSE(option(kVlList)->isChecked());
    EXPECT_EQ(sent(), paced({"B2 00 00", "B2 20 00", "C2 00"}));
    EXPECT_EQ(row(0), (QStringList{"GrandPno", "0", "0"}));
    EXPECT_FALSE(form->sound().slider(SoundSlider::VLPressure)->isEnabled());
    EXPECT_TRUE(form->chord()->isEnabled());
}

// Two conditions lock the chord list: the VL list and the preset tune. Choosing an ordinary list
// lifts only the first, so the chords stay locked until the tune is switched off.
TEST_F(VoiceBrowserTest, ChordListStaysLockedWhileThePresetTunePlays) {
    form->Preset()->setChecked(true);
    clickOption(kFxList);
    EXPECT_FALSE(form->chord()->isEnabled());
    form->Preset()->setChecked(false);
    EXPECT_TRUE(form->chord()->isEnabled());
}

TEST_F(VoiceBrowserTest, FocusGoesToTheChordListOrElseTheWindow) {
    form->show();
    form->activateWindow();
    // Qt reports a focus widget only while the application has an active window, so the checks
    // must wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    clickOption(kFxList);
    EXPECT_EQ(QApplication::focusWidget(), form->chord());
    clickOption(kVlList);
    // The VL list disables the chord list, and a disabled widget cannot hold focus, so the window
    // takes it.
    EXPECT_EQ(QApplication::focusWidget(), form.get());
    clickVoice("Org-MouthKey");
    EXPECT_EQ(QApplication::focusWidget(), form.get());
}

TEST_F(VoiceBrowserTest, AListFileThatCannotBeReadIsNamedAndNothingIsSentForItsFirstRow) {
    const QString drum = QDir(folder.path()).filePath("DRUM.TXT");
    const QString sfx = QDir(folder.path()).filePath("SFX.TXT");
    // The window is already running when the file goes, so the error shows that the list is read
    // on the click.
    ASSERT_TRUE(QFile::remove(sfx));
    clickOption(kFxList);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes[0]).section('\n', 0, 0),
              QString("The voice list \"%1\" could not be read.").arg(QDir::toNativeSeparators(sfx)));
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // The bank's high byte depends only on the chosen list and still goes out; the low byte and
    // program need a row.
    EXPECT_EQ(sent(), paced({"B0 00 40"}));
    form->voiceBrowser().ListView1_Click();  // no row selected: nothing to send
    EXPECT_TRUE(sent().empty());
}

TEST_F(VoiceBrowserTest, AListFileNotInTheFormatIsReported) {
    struct Case {
        QByteArray bytes;
        int rows;
        Lines messages;
    };
    // An error does not always mean an empty list. In the last case the word zero is not a number,
    // yet two of the three lines are kept, so the first voice is still sent along with the report.
    const Case cases[] = {
        {"", 0, {"B9 00 7F"}},
        {"Standard1;0;0\r\nRoom 0 8", 0, {"B9 00 7F"}},
        {"Standard1,0,0\r\nRoom,zero,8\r\nJazz,0,32", 2, {"B9 00 7F", "B9 20 00", "C9 00"}},
    };
    useChannel(9);
    boxes.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QFile file(QDir(folder.path()).filePath("DRUM.TXT"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing flushes the buffered bytes to disk before the click reads the file.
        file.close();
        clickOption(kDrumList);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("DRUM.TXT\" could not be read."), std::string::npos) << boxes[0];
        EXPECT_EQ(list()->topLevelItemCount(), c.rows);
        EXPECT_EQ(sent(), paced(c.messages));
        // Each round expects exactly one box, so the previous one must not carry over.
        boxes.clear();
    }
}

}  // namespace
}  // namespace keyvora::test
