// SPDX-License-Identifier: GPL-3.0-or-later
// How long a player waits: from a key press on the X display to the note-on at a JACK MIDI client, on
// JACK's clock, for whichever program plays the key (Keyvora, or a peer measured beside it). The probe is a
// JACK client: it presses the key through XTest, takes JACK's time at that moment and the time of the frame
// at which the note-on reaches its input port. With LATENCY_THRU_PORT set it also measures MIDI thru: it
// sends a note-on from its own output port into that program input and takes the time to its input port.
//
// Needs a running X display (Xvfb) and JACK server; bench/latency/run.sh starts both, the programs and the
// connections, and runs this for each program in one go. Settings (environment):
//   LATENCY_FROM     the JACK output port whose note-ons are timed ("Keyvora:..." or "jack-keyboard:...")
//   LATENCY_KEY      the X key symbol pressed ("t"); the focus must be on the window that plays it
//   LATENCY_PRESSES  presses per run (60)
//   LATENCY_THRU_PORT  the program's JACK MIDI input port for the thru measurement (thru runs only when set)
//   LATENCY_SAMPLES  when set, each key press's figure is printed on stderr
//   LATENCY_START_CMD, LATENCY_CLICK, LATENCY_STARTS  see BM_StartToPlayable

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

/// The probe's JACK side: one MIDI input that time-stamps note-ons and note-offs, one MIDI output that
/// sends a note-on or note-off when asked and time-stamps its frame.
class Probe {
  public:
    Probe() {
        client_ = jack_client_open("Latency Probe", JackNoStartServer, nullptr);
        if (client_ == nullptr) return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(client_, &Probe::process, this);
        jack_activate(client_);
    }
    ~Probe() {
        if (client_ != nullptr) jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr && in_ != nullptr && out_ != nullptr; }
    jack_nframes_t period() const { return jack_get_buffer_size(client_); }
    jack_nframes_t rate() const { return jack_get_sample_rate(client_); }
    bool connectFrom(const std::string& port) {
        return jack_connect(client_, port.c_str(), jack_port_name(in_)) == 0 ||
               jack_port_connected_to(in_, port.c_str());
    }
    bool connectTo(const std::string& port) {
        return jack_connect(client_, jack_port_name(out_), port.c_str()) == 0 ||
               jack_port_connected_to(out_, port.c_str());
    }
    jack_time_t now() const { return jack_get_time(); }

    /// Forgets the last arrival; the next note-on (or note-off) at the input is timed.
    void expect(bool noteOn) {
        wantOn_.store(noteOn);
        arrived_.store(0);
    }
    /// JACK's time of the awaited message's frame, or 0 when none came within timeout.
    jack_time_t wait(std::chrono::milliseconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (arrived_.load() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return arrived_.load();
    }
    /// JACK's time when the probe's cycle that received the awaited message began to run: when a synthesizer
    /// could first act on it.
    jack_time_t seen() const { return seen_.load(); }
    /// Sends a note-on or note-off in the next cycle; returns at once.
    void send(bool noteOn) {
        sent_.store(0);
        request_.store(noteOn ? 1 : 2);
    }
    /// JACK's time of the frame the last send went out at (0 while not yet).
    jack_time_t sentAt() const { return sent_.load(); }

  private:
    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<Probe*>(arg);
        const jack_nframes_t cycleStart = jack_last_frame_time(self->client_);
        void* in = jack_port_get_buffer(self->in_, frames);
        const std::uint32_t count = jack_midi_get_event_count(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) != 0 || event.size < 3) continue;
            const int kind = event.buffer[0] & 0xF0;
            const bool on = kind == 0x90 && event.buffer[2] != 0;
            const bool off = kind == 0x80 || (kind == 0x90 && event.buffer[2] == 0);
            if (self->arrived_.load() == 0 &&
                ((self->wantOn_.load() && on) || (!self->wantOn_.load() && off))) {
                self->seen_.store(jack_get_time());
                self->arrived_.store(jack_frames_to_time(self->client_, cycleStart + event.time));
            }
        }
        void* out = jack_port_get_buffer(self->out_, frames);
        jack_midi_clear_buffer(out);
        const int request = self->request_.exchange(0);
        if (request != 0) {
            const jack_midi_data_t message[3] = {static_cast<jack_midi_data_t>(request == 1 ? 0x90 : 0x80),
                                                 0x3C,
                                                 static_cast<jack_midi_data_t>(request == 1 ? 0x64 : 0x00)};
            jack_midi_event_write(out, 0, message, 3);
            self->sent_.store(jack_frames_to_time(self->client_, cycleStart));
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* in_ = nullptr;
    jack_port_t* out_ = nullptr;
    std::atomic<bool> wantOn_{true};
    std::atomic<jack_time_t> arrived_{0};
    std::atomic<jack_time_t> seen_{0};
    std::atomic<int> request_{0};
    std::atomic<jack_time_t> sent_{0};
};

double milliseconds(jack_time_t from, jack_time_t to) {
    return static_cast<double>(static_cast<std::int64_t>(to - from)) / 1000.0;
}

/// Median, p90, p99 and max of the samples as counters named prefix + figure.
void report(benchmark::State& state, const std::string& prefix, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double share) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(share * static_cast<double>(ms.size())))];
    };
    state.counters[prefix + "median_ms"] = at(0.5);
    state.counters[prefix + "p90_ms"] = at(0.9);
    state.counters[prefix + "p99_ms"] = at(0.99);
    state.counters[prefix + "max_ms"] = ms.back();
}

/// The figures of a run: at the message's frame (JACK's clock) and when the probe's cycle saw it.
void report(benchmark::State& state, const std::vector<double>& atFrame, const std::vector<double>& seen,
            const Probe& probe, int missed) {
    report(state, "", atFrame);
    report(state, "seen_", seen);
    state.counters["period_ms"] = 1000.0 * probe.period() / probe.rate();
    state.counters["samples"] = static_cast<double>(atFrame.size());
    state.counters["missed"] = missed;
}

/// Key press on the X display to note-on at the probe, for the program whose output LATENCY_FROM names.
void BM_KeyPressToNoteOn(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    Probe probe;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        state.SkipWithError("no X display with XTest");
        return;
    }
    const std::string from = env("LATENCY_FROM", "");
    if (!probe.ok() || !probe.connectFrom(from)) {
        state.SkipWithError(("no JACK server, or no port " + from).c_str());
        XCloseDisplay(display);
        return;
    }
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(env("LATENCY_KEY", "t").c_str()));
    const int presses = std::atoi(env("LATENCY_PRESSES", "60").c_str());
    const bool samples = !env("LATENCY_SAMPLES", "").empty();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(60, 140);
    std::vector<double> ms, seen;
    int missed = 0;
    for (auto _ : state) {
        for (int i = 0; i < presses; ++i) {
            probe.expect(true);
            const jack_time_t pressed = probe.now();
            XTestFakeKeyEvent(display, key, True, CurrentTime);
            XFlush(display);
            const jack_time_t arrived = probe.wait(std::chrono::milliseconds(500));
            if (arrived == 0) {
                ++missed;
            } else {
                ms.push_back(milliseconds(pressed, arrived));
                seen.push_back(milliseconds(pressed, probe.seen()));
                if (samples) std::fprintf(stderr, "press %d: %.3f ms\n", i, ms.back());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
            probe.expect(false);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
            XFlush(display);
            probe.wait(std::chrono::milliseconds(500));
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        }
    }
    XCloseDisplay(display);
    if (ms.empty()) {
        state.SkipWithError("no note-on arrived");
        return;
    }
    report(state, ms, seen, probe, missed);
}
BENCHMARK(BM_KeyPressToNoteOn)->Iterations(1)->Unit(benchmark::kMillisecond);

/// MIDI thru: a note-on sent by the probe into LATENCY_THRU_PORT to its note-on at the probe's input.
void BM_MidiThru(benchmark::State& state) {
    const std::string thru = env("LATENCY_THRU_PORT", "");
    if (thru.empty()) {
        state.SkipWithError("LATENCY_THRU_PORT not set");
        return;
    }
    Probe probe;
    const std::string from = env("LATENCY_FROM", "");
    if (!probe.ok() || !probe.connectFrom(from) || !probe.connectTo(thru)) {
        state.SkipWithError(("no JACK server, or no port " + from + " / " + thru).c_str());
        return;
    }
    const int messages = std::atoi(env("LATENCY_PRESSES", "60").c_str()) * 4;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> gap(15, 45);
    std::vector<double> ms, seen;
    int missed = 0;
    for (auto _ : state) {
        for (int i = 0; i < messages; ++i) {
            const bool on = i % 2 == 0;
            probe.expect(on);
            probe.send(on);
            const jack_time_t arrived = probe.wait(std::chrono::milliseconds(500));
            const jack_time_t sent = probe.sentAt();
            if (arrived == 0 || sent == 0) {
                ++missed;
            } else {
                ms.push_back(milliseconds(sent, arrived));
                seen.push_back(milliseconds(sent, probe.seen()));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        }
    }
    if (ms.empty()) {
        state.SkipWithError("nothing came through");
        return;
    }
    report(state, ms, seen, probe, missed);
}
BENCHMARK(BM_MidiThru)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Start to a playable window: the program LATENCY_START_CMD names is started; from then on the probe
/// clicks the on-screen key at LATENCY_CLICK (root "x,y") every 5 ms until a note-on reaches it from
/// LATENCY_FROM. Each of LATENCY_STARTS runs ends the program again (SIGTERM) before the next.
void BM_StartToPlayable(benchmark::State& state) {
    const std::string command = env("LATENCY_START_CMD", "");
    if (command.empty()) {
        state.SkipWithError("LATENCY_START_CMD not set");
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        state.SkipWithError("no X display with XTest");
        return;
    }
    int x = 0, y = 0;
    std::sscanf(env("LATENCY_CLICK", "110,490").c_str(), "%d,%d", &x, &y);
    const std::string from = env("LATENCY_FROM", "");
    const int starts = std::atoi(env("LATENCY_STARTS", "5").c_str());
    std::vector<double> ms;
    int missed = 0;
    for (auto _ : state) {
        for (int i = 0; i < starts; ++i) {
            Probe probe;
            if (!probe.ok()) {
                state.SkipWithError("no JACK server");
                XCloseDisplay(display);
                return;
            }
            probe.expect(true);
            const jack_time_t started = probe.now();
            const pid_t child = fork();
            if (child == 0) {
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            bool connected = false;
            jack_time_t arrived = 0;
            while (arrived == 0 && probe.now() - started < 10'000'000) {
                if (!connected) connected = probe.connectFrom(from);
                XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
                XTestFakeButtonEvent(display, 1, True, CurrentTime);
                XFlush(display);
                arrived = probe.wait(std::chrono::milliseconds(3));
                XTestFakeButtonEvent(display, 1, False, CurrentTime);
                XFlush(display);
                if (arrived == 0) arrived = probe.wait(std::chrono::milliseconds(2));
            }
            if (arrived == 0) {
                ++missed;
            } else {
                ms.push_back(milliseconds(started, probe.seen()));
            }
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    XCloseDisplay(display);
    if (ms.empty()) {
        state.SkipWithError("the program never played");
        return;
    }
    report(state, "", ms);
    state.counters["samples"] = static_cast<double>(ms.size());
    state.counters["missed"] = missed;
}
BENCHMARK(BM_StartToPlayable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
