// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder on the main window: the File menu's commands and captions, the toggles, the timer, the
// sheets' views, the focus hand-back, and the real file dialog and message box.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "support/FakeAudioRenderer.h"
#include "support/MainWindowFixture.h"
#include "ui/recorder/ExportProgressDialog.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora::testing {
namespace {

class RecorderPanelTest : public MainWindowTest {
  protected:
    // The audio export renders on a synthesizer of the test's own, timed by a clock that moves only when
    // read.
    RecorderPanelTest() : MainWindowTest({&audio, exportClock.clock()}) {}

    RecorderPanel& panel() { return *form->view().adapters.recorderPanel; }
    QString status() const { return form->view().controls.StatusBar1->currentMessage(); }
    void tick(int times) {
        for (int i = 0; i < times; ++i) form->view().recording.recorder->tmrRecordnPlay_Timer();
    }
    /// A computer key press and release of T (key 24) as cmdKeyboard delivers them.
    void holdT(int ticks) {
        form->view().performance.keyboardPlay->KeyDown(Qt::Key_T, false, true);
        tick(ticks);
        form->view().performance.keyboardPlay->KeyUp(Qt::Key_T, false, false, /*toggleDown=*/true);
    }
    /// The window shown and active, so that its function keys act.
    void showActive() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // After a dialog, the window takes the keyboard back a moment later.
        for (int i = 0; i < 200 && QApplication::activeWindow() != form.get(); ++i) QTest::qWait(5);
        ASSERT_EQ(QApplication::activeWindow(), form.get());
    }
    /// With the recorder's real file dialog (its boxes noted), a take of key 24 from 0.1 to 0.2 seconds.
    void recordForTheRealDialog() {
        panel().setDialogs(
            {[this](BoxIcon, const QString& text, const QString&) { recorderBoxes.push_back(text); },
             {},
             {}});
        panel().cmdRecord()->click();
        tick(10);
        holdT(10);
    }
    /// What a file dialog showed.
    struct SeenDialog {
        QString title;
        QStringList filters;
        QString suffix;
        bool saving = false;
    };
    /// Runs `command`, which opens the file dialog, and answers the dialog with the file `name` and its own
    /// accept, as its Save button does; `before` acts on the dialog first.
    SeenDialog answerFileDialog(const QString& name, const std::function<void()>& command,
                                const std::function<void(QFileDialog*)>& before = {}) {
        SeenDialog seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = {dialog->windowTitle(), dialog->nameFilters(), dialog->defaultSuffix(),
                    dialog->acceptMode() == QFileDialog::AcceptSave};
            if (before) before(dialog);
            dialog->selectFile(folder.filePath(name));
            static_cast<QDialog*>(dialog)->accept();
        });
        command();
        return seen;
    }

    test::FakeAudioRenderer audio;
    test::SteppingClock exportClock;
};

TEST_F(RecorderPanelTest, F5StartsAndStopsARecordingOnThePreciseTenMillisecondTimer) {
    QTimer* timer = panel().tmrRecordnPlay();
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(timer->isActive());

    form->view().controls.menu.mnuRecordingBegin->trigger();
    EXPECT_TRUE(panel().cmdRecord()->isChecked());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(form->view().controls.menu.mnuRecordingBegin->text(), "&Stop Recording");
    EXPECT_EQ(status(), "0");
    tick(20);
    holdT(30);
    EXPECT_EQ(status(), "Recording: 0.5 seconds elapsed.");

    form->view().controls.menu.mnuRecordingBegin->trigger();
    EXPECT_FALSE(panel().cmdRecord()->isChecked());
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(form->view().controls.menu.mnuRecordingBegin->text(), "&Begin Recording");
    EXPECT_EQ(status(), "Playback stopped. Recording length: 0.5 seconds.");

    const QAbstractItemModel* starts = panel().RecSheetStart()->model();
    const QAbstractItemModel* ends = panel().RecSheetEnd()->model();
    ASSERT_EQ(starts->rowCount(), 1);
    EXPECT_EQ(starts->index(0, 0).data().toString(), "0.2");
    EXPECT_EQ(starts->index(0, 1).data().toString(), "24");
    EXPECT_EQ(ends->index(0, 0).data().toString(), "0.5");
}

TEST_F(RecorderPanelTest, ThePlayToggleAndF6PlayTheTakeWithTheirCaptions) {
    form->view().controls.menu.mnuRecordingPlay->trigger();
    EXPECT_EQ(recorderBoxes, std::vector<QString>{"Nothing to play!"});
    EXPECT_FALSE(panel().cmdPlay()->isChecked());
    EXPECT_EQ(form->view().controls.menu.mnuRecordingPlay->text(), "Play");

    panel().cmdRecord()->click();
    tick(10);
    holdT(10);
    panel().cmdPlay()->click();  // stops the recording, then plays
    EXPECT_FALSE(panel().cmdRecord()->isChecked());
    EXPECT_TRUE(panel().cmdPlay()->isChecked());
    EXPECT_TRUE(panel().tmrRecordnPlay()->isActive());
    EXPECT_EQ(form->view().controls.menu.mnuRecordingPlay->text(), "Stop");
    port.clear();
    tick(20);
    EXPECT_EQ(port.sentMessages(),
              (std::vector<std::vector<std::uint8_t>>{{0x90, 36, 0x7F}, {0x80, 36, 0x00}}));
    EXPECT_FALSE(panel().cmdPlay()->isChecked());
    EXPECT_FALSE(panel().tmrRecordnPlay()->isActive());
    EXPECT_EQ(form->view().controls.menu.mnuRecordingPlay->text(), "Play");
}

TEST_F(RecorderPanelTest, ReleasingTheMouseOverARecorderToggleGivesTheKeyboardBack) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->view().keyboardMode.mnuPlaykeyboard_Click();
    ASSERT_TRUE(form->view().controls.cmdKeyboard->isChecked());
    for (QPushButton* toggle : {panel().cmdRecord(), panel().cmdPlay()}) {
        form->view().controls.cmdKeyboard->setFocus();
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          toggle->mapTo(form.get(), toggle->rect().center()));
        EXPECT_TRUE(form->view().controls.cmdKeyboard->hasFocus()) << toggle->objectName().toStdString();
        EXPECT_FALSE(form->view().keyboardMode.tmrSetFocus()->isActive());
    }
}

TEST_F(RecorderPanelTest, SavingGoesThroughTheRealFileDialog) {
    recordForTheRealDialog();
    const SeenDialog seen =
        answerFileDialog("take", [this] { form->view().controls.menu.mnuRecordingSave->trigger(); });
    EXPECT_EQ(seen.title, "Save recording...");
    EXPECT_EQ(seen.filters, QStringList{"Keyvora Files (*.kyv)"});
    EXPECT_EQ(seen.suffix, "kyv");
    EXPECT_TRUE(seen.saving);
    QFile saved(folder.filePath("take.kyv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "0.1,0.2,24\r\n");
    EXPECT_EQ(status(), "File saved successfuly.");
    EXPECT_TRUE(recorderBoxes.empty());
}

// F7, as the user types it: the export's own save dialog with its title, the MIDI files' filter and
// default extension, then the file with the take after a bar of set-up; the recording files' dialog keeps
// its filter.
TEST_F(RecorderPanelTest, F7ExportsTheTakeThroughItsOwnSaveDialog) {
    showActive();
    recordForTheRealDialog();
    const SeenDialog seen = answerFileDialog("song", [this] { QTest::keyClick(form.get(), Qt::Key_F7); });
    EXPECT_EQ(seen.title, "Export as MIDI file...");
    EXPECT_EQ(seen.filters, QStringList{"Standard MIDI Files (*.mid)"});
    EXPECT_EQ(seen.suffix, "mid");
    EXPECT_TRUE(seen.saving);
    EXPECT_FALSE(panel().cmdRecord()->isChecked());
    QFile exported(folder.filePath("song.mid"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xF4", 14)));
    // The start-up's voice, GrandPno, as the set-up's last message at 300 ms; key 24 from 0.1 to 0.2
    // after the bar of set-up.
    EXPECT_TRUE(
        bytes.endsWith(QByteArray("\x32\xC0\x00"
                                  "\x8E\x08\x90\x24\x7F"
                                  "\x64\x80\x24\x00"
                                  "\x00\xFF\x2F\x00",
                                  16)));
    EXPECT_EQ(status(), "MIDI file exported successfully.");
    EXPECT_TRUE(recorderBoxes.empty());
    EXPECT_EQ(panel().CommonDialog()->nameFilters(), QStringList{"Keyvora Files (*.kyv)"});
}

TEST_F(RecorderPanelTest, F7WithoutATakeSaysThereIsNothingToExport) {
    showActive();
    QTest::keyClick(form.get(), Qt::Key_F7);
    EXPECT_EQ(recorderBoxes,
              std::vector<QString>{"Nothing to export! To export, you must first record "
                                   "something by clicking on the 'Record' button or pressing F5."});
}

// F8, as the user types it: the audio export's own save dialog with its title, the WAV and FLAC filters
// and the default extension of the filter chosen.
TEST_F(RecorderPanelTest, F8ExportsTheTakeThroughItsOwnSaveDialog) {
    showActive();
    recordForTheRealDialog();
    SeenDialog seen = answerFileDialog("first", [this] { QTest::keyClick(form.get(), Qt::Key_F8); });
    EXPECT_EQ(seen.title, "Export as audio file...");
    EXPECT_EQ(seen.filters, (QStringList{"WAV Files (*.wav)", "FLAC Files (*.flac)"}));
    EXPECT_EQ(seen.suffix, "wav");
    EXPECT_TRUE(seen.saving);
    EXPECT_FALSE(panel().cmdRecord()->isChecked());
    EXPECT_TRUE(QFile::exists(folder.filePath("first.wav")));
    EXPECT_EQ(audio.openedType, AudioFileType::Wav);
    EXPECT_EQ(status(), "Audio file exported successfully.");

    // The FLAC filter, chosen with the arrow key in the dialog's list of file types.
    showActive();
    seen = answerFileDialog(
        "second", [this] { QTest::keyClick(form.get(), Qt::Key_F8); },
        [](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            QTest::keyClick(types, Qt::Key_Down);
        });
    EXPECT_TRUE(QFile::exists(folder.filePath("second.flac")));
    EXPECT_EQ(audio.openedType, AudioFileType::Flac);
    EXPECT_TRUE(recorderBoxes.empty());
}

TEST_F(RecorderPanelTest, F8WithoutATakeSaysThereIsNothingToExport) {
    showActive();
    QTest::keyClick(form.get(), Qt::Key_F8);
    EXPECT_EQ(recorderBoxes,
              std::vector<QString>{"Nothing to export! To export an audio file, you must first "
                                   "record something by clicking on the 'Record' button or "
                                   "pressing F5."});
}

// A long export shows its progress; a click on the dialog's Cancel button stops it, and neither the file
// nor a part of it is left in the folder.
TEST_F(RecorderPanelTest, CancelInTheProgressDialogLeavesNoFile) {
    showActive();
    panel().setDialogs(
        {[this](BoxIcon, const QString& text, const QString&) { recorderBoxes.push_back(text); },
         {},
         [this](FileDialogKind, const QString&) { return folder.filePath("song"); }});
    panel().cmdRecord()->click();
    tick(10);
    holdT(10);
    audio.neverFalls = true;  // thirty seconds of tail: the export lasts long
    exportClock.step = 100;   // a tenth of a second a chunk
    QProgressDialog* seen = nullptr;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* dialog = form->findChild<QProgressDialog*>("ExportProgress");
        if (dialog == nullptr || !dialog->isVisible()) return;
        clicker.stop();
        seen = dialog;
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), "Cancel");
        QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
    });
    clicker.start();
    QTest::keyClick(form.get(), Qt::Key_F8);

    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->windowTitle(), "Export as audio file...");
    EXPECT_FALSE(seen->isVisible());
    EXPECT_FALSE(audio.finished);
    EXPECT_LT(audio.left.size(), 30u * 48000);  // stopped long before its end
    EXPECT_EQ(QDir(folder.path())
                  .entryList({"*song*"}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive),
              QStringList{});
    EXPECT_EQ(status(), "Audio file export cancelled.");
    EXPECT_TRUE(recorderBoxes.empty());
}

TEST_F(RecorderPanelTest, NewRecordingAsksInARealMessageBox) {
    panel().setDialogs({});
    panel().cmdRecord()->click();
    holdT(10);
    panel().cmdRecord()->click();
    QString text;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    form->view().controls.menu.mnuNewRecording->trigger();
    EXPECT_EQ(text, "Are you sure you want to start a new recording?");
    EXPECT_EQ(title, "New recording");
    EXPECT_EQ(panel().RecSheetStart()->model()->rowCount(), 0);
    EXPECT_EQ(status(), "Recording cleared.");
}

}  // namespace
}  // namespace keyvora::testing
