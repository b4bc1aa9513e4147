// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a take as an audio file (F8), on a synthesizer whose sound is known in advance: what the
// synthesizer is sent and when, where the file begins and ends, the command with its boxes and dialog,
// the progress shown for a long export, its cancel, and the file's atomic write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "core/export/AudioExport.h"
#include "core/performance/RecordingHooks.h"
#include "support/FakeAudioRenderer.h"
#include "support/TakeRig.h"

namespace keyvora::test {
namespace {

using namespace export_text;
using Received = FakeAudioRenderer::Received;

constexpr std::int64_t kRate = 48000;
/// Frames at 48 kHz in `ms` milliseconds.
constexpr std::int64_t at(std::int64_t ms) { return ms * kRate / 1000; }

class AudioExportTest : public ::testing::Test, public TakeRig {
  protected:
    AudioExport exporterWith(AudioRenderer* renderer) {
        return AudioExport(
            recorder, sheets, state, sound, state, [this] { return voice; }, ui, {renderer, clock.clock()},
            progress);
    }
    /// The files in the folder, hidden ones too.
    QStringList files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    bool silent(std::int64_t frame) const {
        return std::abs(renderer.left[static_cast<std::size_t>(frame)]) <= 1e-5f &&
               std::abs(renderer.right[static_cast<std::size_t>(frame)]) <= 1e-5f;
    }

    FakeAudioRenderer renderer;
    SteppingClock clock;
    FakeProgress progress;
    AudioExport exporter = exporterWith(&renderer);
};

// ---- The sound ----------------------------------------------------------------------------------------

// Two notes, key 24 from 0.5 to 0.8 and key 26 from 1.01 to 1.3: the synthesizer hears the start-up's
// set-up 50 ms apart, then the notes after a bar of two seconds, each at its frame at 48 kHz.
TEST_F(AudioExportTest, TheSynthesizerHearsTheSetUpThenTheNotesAtTheirTimes) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.wav")));
    EXPECT_EQ(renderer.openRate, 48000);
    EXPECT_EQ(renderer.received,
              (std::vector<Received>{
                  {at(0), {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}},          // XG System On
                  {at(50), {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x00, 0xF7}},   // Hall 1
                  {at(100), {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 0x41, 0x00, 0xF7}},  // Chorus 1
                  {at(150), {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 0x05, 0x00, 0xF7}},  // Delay LCR
                  {at(200), {0xB0, 0x00, 0x00}},
                  {at(250), {0xB0, 0x20, 0x00}},
                  {at(300), {0xC0, 0x00}},  // GrandPno
                  {at(2500), {0x90, 36, 0x7F}},
                  {at(2800), {0x80, 36, 0x00}},
                  {at(3010), {0x90, 38, 0x7F}},
                  {at(3300), {0x80, 38, 0x00}},
              }));
}

// The file begins where the take's clock reads 0: each note starts at its frame. After the last note-off
// the sound falls to silence in 0.3 s (at 1.6 s); the file keeps half a second of silence after it.
TEST_F(AudioExportTest, TheFileHoldsTheTakeFromItsClocksZeroToHalfASecondAfterTheSoundDiesAway) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.wav")));
    ASSERT_TRUE(renderer.finished);
    const auto frames = static_cast<std::int64_t>(renderer.left.size());
    EXPECT_NEAR(frames, at(1600) + at(500), 2);
    for (std::int64_t onset : {at(500), at(1010)}) {
        EXPECT_LT(std::abs(renderer.left[static_cast<std::size_t>(onset - 1)]), 0.5f) << onset;
        EXPECT_FLOAT_EQ(std::abs(renderer.left[static_cast<std::size_t>(onset)]), 0.5f) << onset;
    }
    for (std::int64_t f = 0; f < at(500); ++f) ASSERT_TRUE(silent(f)) << f;
    EXPECT_FALSE(silent(frames - at(500) - 1));
    for (std::int64_t f = frames - at(500); f < frames; ++f) ASSERT_TRUE(silent(f)) << f;
    EXPECT_EQ(QFileInfo(dir.filePath("take.wav")).size(), frames * 8);
}

// A sound that never dies away (an organ held by the sustain pedal) ends the file 30 s after the take's
// last message.
TEST_F(AudioExportTest, ASoundThatNeverDiesAwayEndsThirtySecondsAfterTheLastNote) {
    renderer.neverFalls = true;
    load("0.5,0.8,24\r\n");
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.wav")));
    EXPECT_EQ(static_cast<std::int64_t>(renderer.left.size()), at(800) + at(30'000));
    EXPECT_FALSE(silent(static_cast<std::int64_t>(renderer.left.size()) - 1));
}

// ---- The command ----------------------------------------------------------------------------------------

TEST_F(AudioExportTest, ExportingNothingSaysSoAndAsksForNoFile) {
    exporter.mnuRecordingExportAudio_Click();
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{
                  {BoxIcon::Information,
                   "Nothing to export! To export an audio file, you must first record something by clicking "
                   "on the 'Record' button or pressing F5.",
                   "Export what?"}}));
    EXPECT_TRUE(ui.fileRequests.empty());
    EXPECT_EQ(renderer.synthsOpened, 0);
    EXPECT_TRUE(files(dir.path()).isEmpty());
}

// F8 during a recording stops it as a save does, then asks for the file and renders the sorted take.
TEST_F(AudioExportTest, ExportingStopsTheRecordingAndWritesTheTake) {
    recordKey24();
    ui.fileAnswers.push_back(dir.filePath("song"));
    exporter.mnuRecordingExportAudio_Click();
    EXPECT_FALSE(state.Recording);
    EXPECT_FALSE(state.Playing);
    EXPECT_FALSE(ui.recordToggle);
    EXPECT_FALSE(ui.timer);
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].kind, FileDialogKind::ExportAudio);
    EXPECT_EQ(ui.fileRequests[0].title, "Export as audio file...");
    EXPECT_EQ(files(dir.path()), QStringList{"song.wav"});
    EXPECT_EQ(renderer.openedType, AudioFileType::Wav);
    // Key 24 at base note 12 from 0.5 to 0.8 s of the take.
    ASSERT_GE(renderer.received.size(), 2u);
    EXPECT_EQ(std::vector<Received>(renderer.received.end() - 2, renderer.received.end()),
              (std::vector<Received>{{at(2500), {0x90, 36, 0x7F}}, {at(2800), {0x80, 36, 0x00}}}));
    EXPECT_EQ(ui.status, "Audio file exported successfully.");
    EXPECT_TRUE(ui.boxes.empty());
}

// ".wav" is added to a name without ".wav" or ".flac"; ".flac" in any case makes a FLAC file.
TEST_F(AudioExportTest, TheNameEndsInWavOrFlacAndChoosesTheKindOfFile) {
    load("0.5,0.8,24\r\n");
    const std::pair<const char*, AudioFileType> names[] = {{"a.txt", AudioFileType::Wav},
                                                           {"b.WAV", AudioFileType::Wav},
                                                           {"c.flac", AudioFileType::Flac},
                                                           {"d.FLAC", AudioFileType::Flac}};
    for (const auto& [name, type] : names) {
        ui.fileAnswers.push_back(dir.filePath(name));
        exporter.mnuRecordingExportAudio_Click();
        EXPECT_EQ(renderer.openedType, type) << name;
    }
    EXPECT_EQ(files(dir.path()), (QStringList{"a.txt.wav", "b.WAV", "c.flac", "d.FLAC", "take.kyv"}));
}

TEST_F(AudioExportTest, ACancelledDialogRendersNothing) {
    load("0.5,0.8,24\r\n");
    exporter.mnuRecordingExportAudio_Click();
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(renderer.synthsOpened, 0);
    EXPECT_EQ(files(dir.path()), QStringList{"take.kyv"});
}

// ---- Progress and cancel --------------------------------------------------------------------------------

// An export that ends within half a second shows no progress.
TEST_F(AudioExportTest, AQuickExportShowsNoProgress) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    clock.step = 0;
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.wav")));
    EXPECT_EQ(progress.shown, 0);
    EXPECT_TRUE(progress.updates.empty());
    EXPECT_EQ(progress.closed, 0);
}

// An export that takes longer shows the progress once half a second has passed, brings it forward at
// every chunk up to nearly all, and closes it at the end.
TEST_F(AudioExportTest, ALongExportShowsItsProgressAfterHalfASecond) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    clock.step = 100;  // every chunk takes a tenth of a second
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.wav")));
    EXPECT_EQ(progress.shown, 1);
    EXPECT_EQ(progress.closed, 1);
    ASSERT_GE(progress.updates.size(), 10u);
    double before = 0;
    for (const auto& [done, total] : progress.updates) {
        const double share = static_cast<double>(done) / static_cast<double>(total);
        EXPECT_GE(share, before);
        EXPECT_LE(share, 1.0);
        before = share;
    }
    EXPECT_GT(before, 0.9);
    EXPECT_EQ(files(dir.path()), (QStringList{"take.kyv", "take.wav"}));
}

// Cancel in the progress dialog: the export stops and leaves no file, not even a part of one, and the old
// file of that name as it was.
TEST_F(AudioExportTest, CancelLeavesNoFileBehind) {
    load("0.5,0.8,24\r\n1.01,1.3,26\r\n");
    const QString target = dir.filePath("old.wav");
    writeFile(target, "old");
    clock.step = 100;
    progress.cancelAt = 3;
    EXPECT_FALSE(exporter.exportFile(target));
    EXPECT_EQ(progress.updates.size(), 3u);
    EXPECT_EQ(progress.closed, 1);
    EXPECT_FALSE(renderer.finished);
    EXPECT_EQ(files(dir.path()), (QStringList{"old.wav", "take.kyv"}));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(ui.status, "Audio file export cancelled.");
    EXPECT_TRUE(ui.boxes.empty());
}

// ---- Failures -------------------------------------------------------------------------------------------

// A disk that fills up during the render: the box says why, the old file stays as it was and the half
// written file is gone.
TEST_F(AudioExportTest, AFileTheDiskCannotHoldKeepsTheOldFile) {
    load("0.5,0.8,24\r\n");
    const QString target = dir.filePath("old.wav");
    writeFile(target, "old");
    renderer.roomFrames = at(600);
    EXPECT_FALSE(exporter.exportFile(target));
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{
                  {BoxIcon::Error,
                   "Error! Unable to export file " + target.toStdString() + "\n\n" + std::strerror(ENOSPC),
                   "Error!"}}));
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(files(dir.path()), (QStringList{"old.wav", "take.kyv"}));
    EXPECT_NE(ui.status, kAudioFileExported);
}

// A synthesizer that cannot start (no SoundFont) or none at all: the box says why, and no file appears.
TEST_F(AudioExportTest, WithoutASynthesizerTheBoxSaysWhyAndNoFileAppears) {
    load("0.5,0.8,24\r\n");
    renderer.synthFails = true;
    const QString target = dir.filePath("song.wav");
    EXPECT_FALSE(exporter.exportFile(target));
    AudioExport without = exporterWith(nullptr);
    EXPECT_FALSE(without.exportFile(target));
    const std::string head = "Error! Unable to export file " + target.toStdString() + "\n\n";
    EXPECT_EQ(ui.boxes,
              (std::vector<FakeRecorderUi::Box>{
                  {BoxIcon::Error, head + "no .sf2 file in /nowhere", "Error!"},
                  {BoxIcon::Error, head + "The built-in synthesizer is not available.", "Error!"}}));
    EXPECT_EQ(files(dir.path()), QStringList{"take.kyv"});
}

// A folder the user may not write to: the error box names the file and why, before anything is
// rendered, and the folder stays as it was.
TEST_F(AudioExportTest, AnExportToAnUnwritableFolderSaysWhyAndLeavesNoFile) {
    load("0.5,0.8,24\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const QString target = locked + "/song.wav";
    ui.fileAnswers.push_back(locked + "/song");
    {
        const FilePermissionsBind bound;
        ASSERT_TRUE(bound.ok());
        exporter.mnuRecordingExportAudio_Click();
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].icon, BoxIcon::Error);
    const std::string head = "Error! Unable to export file " + target.toStdString() + "\n\n";
    EXPECT_EQ(ui.boxes[0].text.substr(0, head.size()), head);
    EXPECT_GT(ui.boxes[0].text.size(), head.size());  // and why
    EXPECT_EQ(renderer.synthsOpened, 0);
    EXPECT_TRUE(files(locked).isEmpty());
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace keyvora::test
