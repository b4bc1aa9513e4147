// SPDX-License-Identifier: GPL-3.0-or-later
// The audio export through the built-in synthesizer: short takes rendered offline and read back as the
// file formats lay them out (the file's header, its length, its level and where each note begins), and
// F8 on the window end to end.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "WavFile.h"
#include "core/export/AudioExport.h"
#include "support/AudioMeasure.h"
#include "support/FakeAudioRenderer.h"
#include "support/MainWindowFixture.h"
#include "support/TakeRig.h"
#include "synth/output/SynthAudioRenderer.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora::test {
namespace {

constexpr int kRate = 48000;
// -100 dBFS, and the same as it stands after the file's 24-bit rounding.
constexpr float kSilence = 1e-5f;
constexpr float kSilenceInFile = kSilence + 1.0f / 8388608;

/// The RMS level of `ms` milliseconds of `channel` from `fromMs`.
double levelAt(const std::vector<float>& channel, double fromMs, double ms) {
    const auto from =
        std::min(channel.size(), static_cast<std::size_t>(std::max(0.0, fromMs) * kRate / 1000));
    const auto to = std::min(channel.size(), from + static_cast<std::size_t>(ms * kRate / 1000));
    return rms(std::vector<float>(channel.begin() + static_cast<std::ptrdiff_t>(from),
                                  channel.begin() + static_cast<std::ptrdiff_t>(to)));
}

/// Where the sound near `ms` begins: the start, in milliseconds, of the first 2 ms from 50 ms before it
/// whose level is above -34 dBFS and three times that of the 40 ms before `ms` - 10. -1 when none is.
double onsetNear(const std::vector<float>& channel, double ms) {
    const double before = levelAt(channel, ms - 50, 40);
    for (double at = ms - 50; at < ms + 50; at += 1) {
        const double level = levelAt(channel, at, 2);
        if (level > 0.02 && level > 3 * before) return at;
    }
    return -1;
}

float peakOf(const WavFile& wav) {
    float peak = 0;
    for (const std::vector<float>* channel : {&wav.left, &wav.right})
        for (float s : *channel) peak = std::max(peak, std::abs(s));
    return peak;
}

/// The last frame louder than silence on either channel; -1 for none.
std::int64_t lastHeard(const WavFile& wav) {
    for (std::size_t i = wav.left.size(); i-- > 0;) {
        if (std::abs(wav.left[i]) > kSilenceInFile || std::abs(wav.right[i]) > kSilenceInFile)
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

class AudioRenderTest : public ::testing::Test, public TakeRig {
  protected:
    WavFile exportWav(const char* name = "take.wav") {
        EXPECT_TRUE(exporter.exportFile(dir.filePath(name))) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
        return readWav(readFile(dir.filePath(name)));
    }

    SynthAudioRenderer renderer;
    SteppingClock clock;
    FakeProgress progress;
    AudioExport exporter{
        recorder, sheets, state, sound, state, [this] { return voice; }, ui, {&renderer, clock.clock()},
        progress};
};

// Three piano notes a second apart: a 24-bit stereo WAV at 48 kHz whose notes begin at their times in the
// take, which holds their release and the reverb's tail, then half a second of silence.
TEST_F(AudioRenderTest, AShortTakeIsAStereo48kHz24BitWavWithItsNotesAtTheirTimes) {
    load("0.5,0.8,24\r\n1.5,1.8,31\r\n2.5,2.8,36\r\n");
    const WavFile wav = exportWav();
    ASSERT_EQ(wav.fault, "");
    EXPECT_EQ(wav.format, 1);  // PCM
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000);
    EXPECT_EQ(wav.bits, 24);
    EXPECT_EQ(wav.blockAlign, 6);
    EXPECT_EQ(wav.byteRate, 48000 * 6);

    // Silence until the first note, then each note's sound within a few milliseconds of its time.
    EXPECT_LE(levelAt(wav.left, 0, 490), kSilenceInFile);
    for (double ms : {500.0, 1500.0, 2500.0}) {
        const double onset = onsetNear(wav.left, ms);
        EXPECT_GE(onset, ms - 1) << ms;
        EXPECT_LE(onset, ms + 8) << ms;
        EXPECT_GT(levelAt(wav.right, ms + 10, 200), 0.02) << ms;  // both channels sound
    }

    // The length: the last note ends at 2.8 s; its release and the reverb ring on for a while, then the
    // file keeps half a second of silence.
    const std::int64_t frames = static_cast<std::int64_t>(wav.left.size());
    const std::int64_t heard = lastHeard(wav);
    EXPECT_GT(heard, 2800 * kRate / 1000);
    EXPECT_LT(heard, 8000 * kRate / 1000);
    EXPECT_NEAR(frames, heard + 1 + kRate / 2, 2);  // give or take the 24-bit rounding

    const float peak = peakOf(wav);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 1.0f);
}

// Eighteen notes struck at once with the volume up: the limiter keeps the peaks under full scale, at
// -1 dBFS, as when playing.
TEST_F(AudioRenderTest, ALoudChordPeaksUnderFullScale) {
    sound.setValue(S::Velocity, 127);  // the part's volume
    state.ChordType = 4;               // f=Major: three notes a key
    load("0.1,1,24\r\n0.1,1,28\r\n0.1,1,31\r\n0.1,1,36\r\n0.1,1,40\r\n0.1,1,43\r\n");
    const WavFile wav = exportWav();
    ASSERT_EQ(wav.fault, "");
    const float peak = peakOf(wav);
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 0.8913f);  // -1 dBFS
}

// The same take as FLAC: the same sound, compressed, as libsndfile reads it back.
TEST_F(AudioRenderTest, AFlacFileHoldsTheSameSound) {
    load("0.5,0.8,24\r\n");
    const WavFile wav = exportWav();
    ASSERT_EQ(wav.fault, "");
    ASSERT_TRUE(exporter.exportFile(dir.filePath("take.flac")));
    SF_INFO info{};
    SNDFILE* flac = sf_open(dir.filePath("take.flac").toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(flac, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.frames, static_cast<sf_count_t>(wav.left.size()));
    std::vector<float> samples(static_cast<std::size_t>(info.frames) * 2);
    EXPECT_EQ(sf_readf_float(flac, samples.data(), info.frames), info.frames);
    sf_close(flac);
    float largest = 0;
    for (std::size_t i = 0; i < wav.left.size(); ++i)
        largest = std::max(largest, std::abs(samples[2 * i] - wav.left[i]));
    EXPECT_LT(largest, 2.0f / 8388608);
    EXPECT_FALSE(QFileInfo(dir.filePath("take.flac")).size() >= QFileInfo(dir.filePath("take.wav")).size());
}

// A take played with the variation "Echo" switched on and its Level up: the exported file carries the
// echoes. The export is the dry take's plus the variation's return (the mixer is linear and the export
// repeatable), so their difference is the echo alone: silent until some time after the note, then the
// note again at its own level, and again, softer, after as long once more.
TEST_F(AudioRenderTest, ATakePlayedWithEchoCarriesTheEchoes) {
    sound.setValue(S::Reverb, 0);
    voice = ChosenVoice{0, 0, 13};  // Xylophone: a sharp start
    load("0.5,0.55,36\r\n");
    const WavFile dry = exportWav("dry.wav");
    ASSERT_EQ(dry.fault, "");
    const double note = levelAt(dry.left, 500, 10);
    ASSERT_GT(note, 0.05);

    sound.chooseEntry(EffectList::VarType, 2);  // "Echo"
    sound.setOn(SoundSwitch::Variation, true);
    sound.setValue(S::VariationTime, 127);
    const WavFile echo = exportWav("echo.wav");
    ASSERT_EQ(echo.fault, "");
    ASSERT_GE(echo.left.size(), dry.left.size());
    std::vector<float> wet(dry.left.size());
    for (std::size_t i = 0; i < wet.size(); ++i) wet[i] = echo.left[i] - dry.left[i];

    // Where a sound begins: the first millisecond whose next 10 ms are louder than a twentieth of the note.
    const auto begins = [note](const std::vector<float>& channel) {
        for (double at = 0; at < 3000; at += 1) {
            if (levelAt(channel, at, 10) > 0.05 * note) return at;
        }
        return -1.0;
    };
    const double played = begins(dry.left), first = begins(wet);
    ASSERT_GT(first - played, 50) << "an echo, not a doubling of the note";
    EXPECT_NEAR(levelAt(wet, first, 10), levelAt(dry.left, played, 10), 0.1 * note) << "the note again";
    // The second echo: the loudest 10 ms near its time, against the 20 ms before it.
    const double second = first + (first - played);
    double again = 0;
    for (double at = second - 5; at <= second + 20; at += 1) again = std::max(again, levelAt(wet, at, 10));
    EXPECT_GT(again, 1.3 * levelAt(wet, second - 25, 20)) << "and again";
    EXPECT_LT(again, levelAt(wet, first, 10)) << "softer";
    EXPECT_GT(lastHeard(echo), lastHeard(dry));
}

// ---- F8 on the window -----------------------------------------------------------------------------------

class AudioExportWindowTest : public testing::MainWindowTest {
  protected:
    AudioExportWindowTest() : MainWindowTest({&renderer, [] { return std::int64_t{0}; }}) {}

    RecorderPanel& panel() { return *form->view().adapters.recorderPanel; }
    void tick(int times) {
        for (int i = 0; i < times; ++i) form->view().recording.recorder->tmrRecordnPlay_Timer();
    }

    SynthAudioRenderer renderer;
};

// The user records two notes with F5, T and F5 on an output that is not the built-in synthesizer, then
// exports with F8: a stereo 48 kHz WAV in which both notes sound at their times.
TEST_F(AudioExportWindowTest, F5NotesF5ThenF8WritesAWavWithTheNotesAudible) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QString asked;
    panel().setDialogs(
        {[this](BoxIcon, const QString& text, const QString&) { recorderBoxes.push_back(text); },
         {},
         [&](FileDialogKind kind, const QString& title) {
             asked = title;
             return kind == FileDialogKind::ExportAudio ? folder.filePath("take") : QString();
         }});
    QTest::keyClick(form.get(), Qt::Key_F4);  // computer-keyboard play
    QPushButton* keys = form->view().controls.cmdKeyboard;
    ASSERT_TRUE(keys->isChecked());
    QTest::keyClick(keys, Qt::Key_F5);
    ASSERT_TRUE(panel().cmdRecord()->isChecked());
    for (const auto& [from, to] : {std::pair{50, 80}, std::pair{150, 180}}) {
        tick(from - static_cast<int>(std::lround(std::stod(form->view().state.RecordClock) * 100)));
        QTest::keyPress(keys, Qt::Key_T);
        tick(to - from);
        QTest::keyRelease(keys, Qt::Key_T);
    }
    QTest::keyClick(keys, Qt::Key_F5);
    ASSERT_FALSE(panel().cmdRecord()->isChecked());
    QTest::keyClick(keys, Qt::Key_F8);

    EXPECT_EQ(asked, "Export as audio file...");
    EXPECT_TRUE(recorderBoxes.empty()) << recorderBoxes.front().toStdString();
    EXPECT_EQ(form->view().controls.StatusBar1->currentMessage(), "Audio file exported successfully.");
    const WavFile wav = readWav(TakeRig::readFile(folder.filePath("take.wav")));
    ASSERT_EQ(wav.fault, "");
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 48000);
    EXPECT_EQ(wav.bits, 24);
    EXPECT_LE(levelAt(wav.left, 0, 490), kSilenceInFile);
    for (double ms : {500.0, 1500.0}) {
        EXPECT_NEAR(onsetNear(wav.left, ms), ms + 4, 5) << ms;
        EXPECT_GT(levelAt(wav.left, ms + 10, 200), 0.02) << ms;
    }
}

}  // namespace
}  // namespace keyvora::test
