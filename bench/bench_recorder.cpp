// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's costs: loading and sorting a recording file of 10,000 to 40,000 notes through the
// window's own load, the same for the largest files the load accepts, the export of a 100,000-note take
// as a MIDI file, the export of a five-minute take as an audio file, and the real rate of the recorder's
// clock over a minute of idle recording.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <random>

#include "CountingMidiOut.h"
#include "app/Form1.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/NumberText.h"
#include "core/recorder/RecordClock.h"
#include "synth/output/SynthAudioRenderer.h"
#include "ui/recorder/RecorderPanel.h"

namespace keyvora {
namespace {

/// A loaded main window on a counting port.
struct Window {
    Window() {
        Form1::Services services;
        services.port = &port;
        services.pause = [](int) {};
        services.messageBox = [](const std::string&) {};
        services.dataFolder = dataDir.path();
        services.audioExport.renderer = &audio;
        form = std::make_unique<Form1>(std::move(services));
        form->Form_Load();
    }
    QTemporaryDir dataDir;
    CountingMidiOut port;
    SynthAudioRenderer audio;
    std::unique_ptr<Form1> form;
};

/// A take of `notes` notes over the clock's range, lines in random order so that both sheets must sort.
std::string takeOf(std::int64_t notes) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> start(1, 9'000'000);
    std::uniform_int_distribution<int> length(1, 300);
    std::uniform_int_distribution<int> key(0, 72);
    std::vector<RecordedNote> take;
    for (std::int64_t n = 0; n < notes; ++n) {
        const int from = start(random);
        const auto text = [](int hundredths) { return doubleText(hundredths / 100.0); };
        take.push_back({text(from), text(from + length(random)), std::to_string(key(random))});
    }
    return writeKyv(take);
}

/// Loads the file of `bytes` through the window's own load at every iteration.
void loadRepeatedly(benchmark::State& state, const std::string& bytes) {
    Window window;
    QTemporaryDir dir;
    const QString path = dir.filePath("take.kyv");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    Recorder& recorder = *window.form->view().recording.recorder;
    for (auto _ : state) {
        if (!recorder.loadFile(path)) {
            state.SkipWithError("the file did not load");
            break;
        }
    }
    state.counters["notes"] =
        static_cast<double>(window.form->view().recorderSheets.RecSheetStart.rowCount());
}

void BM_LoadAndSortKyvFile(benchmark::State& state) {
    loadRepeatedly(state, takeOf(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndSortKyvFile)
    ->DenseRange(10'000, 40'000, 10'000)  // an ordinary take of more notes exceeds the load limit
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

/// Kinds of file that fill the load limit.
enum FillKind {
    kRealTakes,      ///< notes as a long recording holds them (about 21 bytes each)
    kShortestTimes,  ///< the shortest notes with times to sort: "7,3,45" (7 bytes with the line end)
    kEmptyTimes,     ///< the shortest notes of all: ",,45" (5 bytes)
};

/// A file of exactly `size` bytes filled with notes of `kind`, in random order.
std::string fileFilledWith(FillKind kind, std::size_t size) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> key(0, 72);
    std::string bytes;
    if (kind == kRealTakes) {
        bytes = takeOf(static_cast<std::int64_t>(size / 20));
        bytes.resize(std::min(bytes.size(), bytes.rfind("\r\n", size - 2) + 2));
    } else {
        for (;;) {
            std::string line;
            if (kind == kShortestTimes)
                line = std::to_string(digit(random)) + "," + std::to_string(digit(random));
            line += ",";
            if (kind == kEmptyTimes) line += ",";
            line += std::to_string(key(random)) + "\n";
            if (bytes.size() + line.size() > size) break;
            bytes += line;
        }
    }
    bytes.resize(size, '\n');  // blank lines, which the load skips
    return bytes;
}

// The largest files the load accepts, filled in each of the ways above. The slowest must stay well
// under a second: the window does not answer while a file loads.
void BM_LoadAndSortLargestFile(benchmark::State& state) {
    loadRepeatedly(state, fileFilledWith(static_cast<FillKind>(state.range(0)), kMaxKyvFileBytes));
}
BENCHMARK(BM_LoadAndSortLargestFile)
    ->Arg(kRealTakes)
    ->Arg(kShortestTimes)
    ->Arg(kEmptyTimes)
    ->Unit(benchmark::kMillisecond);

// F7's export of a 100,000-note take through the window's own export, the file written and on the disk:
// it must stay under half a second. The take is some 80 minutes of playing, a note every 50 ms on average
// of 10 ms to 3 s, on keys all over the keyboard; the second run plays it as four-note chords
// ("l=Dom7th"), four times the messages.
void BM_ExportMidiFile(benchmark::State& state) {
    Window window;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> gap(0, 10);
    std::uniform_int_distribution<int> length(1, 300);
    std::uniform_int_distribution<int> key(0, 72);
    std::vector<RecordedNote> take;
    std::int64_t tick = 0;
    for (std::int64_t n = 0; n < state.range(0); ++n) {
        tick += gap(random);
        take.push_back(
            {clockTextAfter(tick), clockTextAfter(tick + length(random)), std::to_string(key(random))});
    }
    window.form->view().recorderSheets.assign(take);
    window.form->view()
        .recording.recorder->StopRecording();  // sorted, as F7 leaves the sheets before it writes
    window.form->view().state.ChordType = static_cast<std::int16_t>(state.range(1) != 0 ? 10 : -1);
    QTemporaryDir dir;
    const QString path = dir.filePath("take.mid");
    for (auto _ : state) {
        if (!window.form->view().recording.midiExport->exportFile(path)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["notes"] = static_cast<double>(take.size());
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_ExportMidiFile)->Args({100'000, 0})->Args({100'000, 1})->Unit(benchmark::kMillisecond);

// F8's export of a five-minute take through the window's own export, rendered by the built-in synthesizer
// and written as a 24-bit stereo WAV, its progress dialog up after the first half second as the user sees
// it: it must run at least 20 times faster than the take plays. The take is a player's: a note every
// 50 to 250 ms, 100 to 800 ms long, on keys all over the keyboard; the second run plays it as four-note
// chords ("l=Dom7th"). "x_real_time" is the file's length in seconds over the export's time.
void BM_ExportAudioFile(benchmark::State& state) {
    Window window;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> gap(5, 25);
    std::uniform_int_distribution<int> length(10, 80);
    std::uniform_int_distribution<int> key(0, 72);
    std::vector<RecordedNote> take;
    for (std::int64_t tick = gap(random); tick + 80 < state.range(0) * 100; tick += gap(random))
        take.push_back(
            {clockTextAfter(tick), clockTextAfter(tick + length(random)), std::to_string(key(random))});
    window.form->view().recorderSheets.assign(take);
    window.form->view().recording.recorder->StopRecording();
    window.form->view().state.ChordType = static_cast<std::int16_t>(state.range(1) != 0 ? 10 : -1);
    QTemporaryDir dir;
    const QString path = dir.filePath("take.wav");
    for (auto _ : state) {
        if (!window.form->view().recording.audioExport->exportFile(path)) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    // The WAV file's 44-byte header, then six bytes a frame at 48 kHz.
    const double seconds = static_cast<double>(QFileInfo(path).size() - 44) / 6 / 48000;
    state.counters["notes"] = static_cast<double>(take.size());
    state.counters["seconds"] = seconds;
    state.counters["x_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExportAudioFile)->Args({300, 0})->Args({300, 1})->UseRealTime()->Unit(benchmark::kSecond);

// Idle recording for a minute: how many times the 10 ms timer ticked, read off the recorder's clock.
void BM_RecordClockRate(benchmark::State& state) {
    Window window;
    const double seconds = static_cast<double>(state.range(0));
    double ticks = 0;
    for (auto _ : state) {
        window.form->view().controls.menu.mnuRecordingBegin->trigger();
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        ticks = std::stod(window.form->view().state.RecordClock) * 100;
        window.form->view().controls.menu.mnuRecordingBegin->trigger();
    }
    state.counters["ticks_per_second"] = ticks / seconds;
}
BENCHMARK(BM_RecordClockRate)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace keyvora
