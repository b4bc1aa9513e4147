// SPDX-License-Identifier: GPL-3.0-or-later
// How long a player waits: from a key press on the X display to the note-on at a JACK MIDI client, on
// JACK's clock, for whichever program plays the key (Keyvora, or a peer measured beside it). The probe is a
// JACK client: it presses the key through XTest, takes JACK's time at that moment and the time of the frame
// at which the note-on reaches its input port. With LATENCY_THRU_PORT set it also measures MIDI thru: it
// sends a note-on from its own output port into that program input and takes the time to its input port.
// For a program that sounds itself (a synthesizer with a JACK audio output) the probe's audio input takes
// the time of the first frame whose level exceeds LATENCY_THRESHOLD instead.
//
// Needs a running X display (Xvfb) and JACK server; bench/latency/run.sh starts both, the programs and the
// connections, and runs this for each program in one go. Settings (environment):
//   LATENCY_FROM     the JACK output port whose note-ons are timed ("Keyvora:..." or "jack-keyboard:...")
//   LATENCY_KEY      the X key symbol pressed ("t"); the focus must be on the window that plays it
//   LATENCY_PRESSES  presses per run (60)
//   LATENCY_THRU_PORT  the program's JACK MIDI input port for the thru measurement (thru runs only when set)
//   LATENCY_SAMPLES  when set, each key press's figure is printed on stderr
//   LATENCY_AUDIO_FROM  the JACK audio output port whose sound is timed (BM_KeyPressToSound, and
//                    BM_StartToPlayable when set)
//   LATENCY_THRESHOLD  the level (|sample|, full scale 1) above which a frame counts as sound (0.001)
//   LATENCY_START_CMD, LATENCY_CLICK, LATENCY_STARTS, LATENCY_WINDOW  see BM_StartToPlayable

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <benchmark/benchmark.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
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
/// sends a note-on or note-off when asked and time-stamps its frame, and one audio input that time-stamps
/// the first frame of sound after silence.
class Probe {
  public:
    Probe() {
        client_ = jack_client_open("Latency Probe", JackNoStartServer, nullptr);
        if (client_ == nullptr) return;
        in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        sound_ = jack_port_register(client_, "sound", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        threshold_ = static_cast<float>(std::atof(env("LATENCY_THRESHOLD", "0.001").c_str()));
        jack_set_process_callback(client_, &Probe::process, this);
        jack_activate(client_);
    }
    ~Probe() {
        if (client_ != nullptr) jack_client_close(client_);
    }
    bool ok() const { return client_ != nullptr && in_ != nullptr && out_ != nullptr && sound_ != nullptr; }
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
    bool connectSoundFrom(const std::string& port) {
        return jack_connect(client_, port.c_str(), jack_port_name(sound_)) == 0 ||
               jack_port_connected_to(sound_, port.c_str());
    }
    jack_time_t now() const { return jack_get_time(); }

    /// Forgets the last arrival; the next note-on (or note-off) at the input is timed.
    void expect(bool noteOn) { await(noteOn ? Awaiting::NoteOn : Awaiting::NoteOff); }
    /// Forgets the last arrival; the next frame of sound at the audio input is timed.
    void expectSound() { await(Awaiting::Sound); }
    /// JACK's time of the awaited message's (or sound's) frame, or 0 when none came within timeout.
    jack_time_t wait(std::chrono::milliseconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (arrived_.load() == 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return arrived_.load();
    }
    /// Waits until the audio input has been silent for `quiet`; false when it was not within timeout.
    bool waitForSilence(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const {
        const auto frames = static_cast<std::uint64_t>(quiet.count()) * rate() / 1000;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (silentFrames_.load() < frames) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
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
    enum class Awaiting { NoteOn, NoteOff, Sound };

    void await(Awaiting what) {
        awaiting_.store(what);
        arrived_.store(0);
    }

    void arrive(jack_nframes_t frame) {
        seen_.store(jack_get_time());
        arrived_.store(jack_frames_to_time(client_, frame));
    }

    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<Probe*>(arg);
        const jack_nframes_t cycleStart = jack_last_frame_time(self->client_);
        const Awaiting awaiting = self->awaiting_.load();
        void* in = jack_port_get_buffer(self->in_, frames);
        const std::uint32_t count = jack_midi_get_event_count(in);
        for (std::uint32_t i = 0; i < count && awaiting != Awaiting::Sound; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) != 0 || event.size < 3) continue;
            const int kind = event.buffer[0] & 0xF0;
            const bool on = kind == 0x90 && event.buffer[2] != 0;
            const bool off = kind == 0x80 || (kind == 0x90 && event.buffer[2] == 0);
            if (self->arrived_.load() == 0 &&
                ((awaiting == Awaiting::NoteOn && on) || (awaiting == Awaiting::NoteOff && off))) {
                self->arrive(cycleStart + event.time);
            }
        }
        const auto* sound = static_cast<const float*>(jack_port_get_buffer(self->sound_, frames));
        std::uint64_t silent = self->silentFrames_.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames; ++i) {
            if (std::fabs(sound[i]) <= self->threshold_) {
                ++silent;
                continue;
            }
            silent = 0;
            if (awaiting == Awaiting::Sound && self->arrived_.load() == 0) self->arrive(cycleStart + i);
        }
        self->silentFrames_.store(silent);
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
    jack_port_t* sound_ = nullptr;
    float threshold_ = 0.001f;
    std::atomic<Awaiting> awaiting_{Awaiting::NoteOn};
    std::atomic<jack_time_t> arrived_{0};
    std::atomic<jack_time_t> seen_{0};
    std::atomic<std::uint64_t> silentFrames_{0};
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

/// The X display with its XTest extension, or null (and the benchmark skipped) when there is none.
Display* openDisplay(benchmark::State& state) {
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        if (display != nullptr) XCloseDisplay(display);
        state.SkipWithError("no X display with XTest");
        return nullptr;
    }
    // A window that goes away while the probe looks at it is no fault.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return display;
}

/// True when a top-level window whose name contains `name` is on screen.
bool windowShown(Display* display, const std::string& name) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return false;
    bool shown = false;
    for (unsigned int i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        char* title = nullptr;
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(display, children[i], &title) != 0 &&
            title != nullptr) {
            shown = std::string(title).find(name) != std::string::npos;
        }
        if (title != nullptr) XFree(title);
    }
    if (children != nullptr) XFree(children);
    return shown;
}

/// Key presses on the X display (the key LATENCY_KEY, LATENCY_PRESSES times), timed to the note-on at the
/// probe's MIDI input from LATENCY_FROM or, with `sound`, to the first frame of sound at its audio input from
/// LATENCY_AUDIO_FROM. For sound each press waits for 100 ms of silence first (a note's release and its
/// reverb die away); a press that finds no silence within 5 s is counted as "noisy" and not made.
void timeKeyPresses(benchmark::State& state, bool sound) {
    Display* display = openDisplay(state);
    if (display == nullptr) return;
    Probe probe;
    const std::string from = env(sound ? "LATENCY_AUDIO_FROM" : "LATENCY_FROM", "");
    if (!probe.ok() || !(sound ? probe.connectSoundFrom(from) : probe.connectFrom(from))) {
        state.SkipWithError(("no JACK server, or no port " + from).c_str());
        XCloseDisplay(display);
        return;
    }
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(env("LATENCY_KEY", "t").c_str()));
    const int presses = std::atoi(env("LATENCY_PRESSES", "60").c_str());
    const bool samples = !env("LATENCY_SAMPLES", "").empty();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(60, 140);
    std::uniform_int_distribution<int> phase(0,
                                             static_cast<int>(2'000'000ULL * probe.period() / probe.rate()));
    std::vector<double> ms, seen;
    int missed = 0, noisy = 0;
    for (auto _ : state) {
        for (int i = 0; i < presses; ++i) {
            if (sound && !probe.waitForSilence(std::chrono::milliseconds(100), std::chrono::seconds(5))) {
                ++noisy;
                continue;
            }
            // The silence is seen right after a JACK cycle: a press at once would always fall at the same
            // point of the cycle. A random wait of up to two periods spreads the presses over it.
            if (sound) std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
            if (sound) {
                probe.expectSound();
            } else {
                probe.expect(true);
            }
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
            if (!sound) probe.expect(false);
            XTestFakeKeyEvent(display, key, False, CurrentTime);
            XFlush(display);
            if (sound) continue;
            probe.wait(std::chrono::milliseconds(500));
            std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
        }
    }
    XCloseDisplay(display);
    if (ms.empty()) {
        state.SkipWithError(sound ? "no sound came" : "no note-on arrived");
        return;
    }
    report(state, ms, seen, probe, missed);
    if (sound) state.counters["noisy"] = noisy;
}

/// Key press to note-on at the probe, for the program whose output LATENCY_FROM names.
void BM_KeyPressToNoteOn(benchmark::State& state) { timeKeyPresses(state, false); }
BENCHMARK(BM_KeyPressToNoteOn)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Key press to the first audible frame at the audio output LATENCY_AUDIO_FROM names.
void BM_KeyPressToSound(benchmark::State& state) { timeKeyPresses(state, true); }
BENCHMARK(BM_KeyPressToSound)->Iterations(1)->Unit(benchmark::kMillisecond);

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
/// LATENCY_FROM or, with LATENCY_AUDIO_FROM set, until that audio port sounds (its first audible frame).
/// With LATENCY_WINDOW set instead, for a program that has no output to play here, the probe only waits
/// until a window whose name contains that text is on screen.
/// Each of LATENCY_STARTS runs ends the program again (SIGTERM) before the next. The label lists every
/// run's figure in milliseconds, in the order of the runs.
void BM_StartToPlayable(benchmark::State& state) {
    const std::string command = env("LATENCY_START_CMD", "");
    if (command.empty()) {
        state.SkipWithError("LATENCY_START_CMD not set");
        return;
    }
    Display* display = openDisplay(state);
    if (display == nullptr) return;
    int x = 0, y = 0;
    std::sscanf(env("LATENCY_CLICK", "110,490").c_str(), "%d,%d", &x, &y);
    const std::string from = env("LATENCY_FROM", "");
    const std::string soundFrom = env("LATENCY_AUDIO_FROM", "");
    const std::string window = env("LATENCY_WINDOW", "");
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
            if (soundFrom.empty()) {
                probe.expect(true);
            } else {
                probe.expectSound();
            }
            const jack_time_t started = probe.now();
            const pid_t child = fork();
            if (child == 0) {
                // The program ends with the probe, however the probe ends.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            bool connected = false;
            jack_time_t arrived = 0;
            while (!window.empty() && arrived == 0 && probe.now() - started < 10'000'000) {
                if (windowShown(display, window)) arrived = probe.now();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            while (window.empty() && arrived == 0 && probe.now() - started < 10'000'000) {
                if (!connected)
                    connected =
                        soundFrom.empty() ? probe.connectFrom(from) : probe.connectSoundFrom(soundFrom);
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
                ms.push_back(
                    milliseconds(started, soundFrom.empty() && window.empty() ? probe.seen() : arrived));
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
    // Counters would print a second as "1.16k"; the label keeps every millisecond.
    std::string runs = "runs_ms";
    for (double run : ms) runs += ' ' + std::to_string(std::lround(run));
    state.SetLabel(runs + " missed " + std::to_string(missed));
}
BENCHMARK(BM_StartToPlayable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
