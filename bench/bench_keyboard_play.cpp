// SPDX-License-Identifier: GPL-3.0-or-later
// From a key press delivered to cmdKeyboard to the last note-on of a four-note chord handed to the
// MIDI port, through the main window's real wiring. The port only counts and takes the time of the
// chord's last note-on, so the figures are those of Keyvora's own path.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

#include "CountingMidiOut.h"
#include "app/Form1.h"

namespace keyvora {
namespace {

void BM_KeyPressToLastNoteOfFourNoteChord(benchmark::State& state) {
    QTemporaryDir dataDir;
    CountingMidiOut port;
    Form1::Services services;
    services.port = &port;
    services.pause = [](int) {};
    services.messageBox = [](const std::string&) {};
    services.dataFolder = dataDir.path();
    Form1 form(std::move(services));
    form.Form_Load();

    // Let the load's 10 ms guard run out, then switch play on with "l=Dom7th": key 24 sounds four notes.
    QElapsedTimer waited;
    waited.start();
    while (form.findChild<QTimer*>("tmrDebuggerDblClick")->isActive() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    form.findChild<QListWidget*>("chord")->setCurrentRow(11);
    auto* cmdKeyboard = form.findChild<QPushButton*>("cmdKeyboard");
    cmdKeyboard->setChecked(true);

    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, "t");
        port.arm(4);
        const Clock::time_point start = Clock::now();
        QCoreApplication::sendEvent(cmdKeyboard, &press);
        const Clock::time_point lastNoteOn = port.done();
        QCoreApplication::sendEvent(cmdKeyboard, &release);
        if (lastNoteOn == Clock::time_point{}) {
            state.SkipWithError("the chord did not sound");
            break;
        }
        const double seconds = std::chrono::duration<double>(lastNoteOn - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto percentile = [&samples](double p) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(p * static_cast<double>(samples.size())))];
    };
    state.counters["median_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = samples.back();
}
BENCHMARK(BM_KeyPressToLastNoteOfFourNoteChord)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace keyvora
