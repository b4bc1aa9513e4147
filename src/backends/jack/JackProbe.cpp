// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/jack/JackProbe.h"

#include <jack/jack.h>

#include <algorithm>
#include <thread>

namespace keyvora {

namespace {

// Holds one JACK client for asking the server about its ports, connections and sample rate, and
// for noticing when the server goes away. connectAhead opens the client on a background thread;
// connect waits for that attempt and opens one itself if none is there. A shutdown only sets lost_
// and calls the listener; the dead client is closed later by dropLostNow, after the functions
// registered with beforeDrop have run. Without a connection the queries answer with zero, false or
// an empty list.
void ignoreJackMessage(const char*) {}

/// libjack reports a missing or vanished server on stderr, several lines each time; for Keyvora a missing
/// server is an answer, not an error. The handlers are process-wide: they are set once, before the first
/// JACK client (and with it the first JACK thread) exists, and never swapped afterwards.
void quietJackOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(ignoreJackMessage);
        jack_set_info_function(ignoreJackMessage);
    });
}

/// libjack's shutdown callback type, without naming its status type in the header.
void probeShutdown(jack_status_t status, const char* reason, void* self) {
    JackProbe::onShutdown(static_cast<int>(status), reason, self);
}

}  // namespace

JackProbe::JackProbe() { quietJackOnce(); }

JackProbe::~JackProbe() {
    // The background task uses client_, so it has to end before the client is closed.
    waitForAhead();
    if (client_ != nullptr) jack_client_close(client_);
}

void JackProbe::connectAhead(std::function<void()> onServer) {
    // While an earlier attempt is held, the call does nothing and its onServer is dropped.
    if (ahead_.valid()) return;
    ahead_ = std::async(std::launch::async, [this, onServer = std::move(onServer)] {
                 // Calls connectNow because connect would wait for this very task. onServer also
                 // runs inside the task, so it must not call connect or dropLostClient.
                 if (!connectNow()) return;
                 // A process's first port question is the slow one: libjack maps the server's port graph.
                 jack_free(static_cast<void*>(jack_get_ports(client_, nullptr, nullptr, 0)));
                 if (onServer) onServer();
             }).share();
}

bool JackProbe::connect() {
    waitForAhead();
    return connectNow();
}

bool JackProbe::connectNow() {
    // A lost client is still non-null and would pass the next test as a working one.
    if (client_ != nullptr && lost_.load()) dropLostNow();
    if (client_ != nullptr) return true;
    // Cleared before the shutdown callback is registered, so a loss reported by the new client is
    // not wiped out.
    lost_ = false;
    // JackNoStartServer makes this fail when no server runs, instead of starting one.
    client_ = jack_client_open("Keyvora probe", JackNoStartServer, nullptr);
    if (client_ == nullptr) return false;
    jack_on_info_shutdown(client_, &probeShutdown, this);
    return true;
}

void JackProbe::dropLostClient() {
    waitForAhead();
    dropLostNow();
}

void JackProbe::dropLostNow() {
    if (client_ == nullptr || !lost_.load()) return;
    std::vector<std::pair<int, std::function<void()>>> closers;
    {
        // The closers run from a copy, outside the lock, so one may call forget or beforeDrop,
        // which take the same lock. They stay registered for the next loss until forgotten.
        std::lock_guard lock(closersMutex_);
        closers = closers_;
    }
    for (const auto& [number, close] : closers) close();
    jack_client_close(client_);
    client_ = nullptr;
    lost_ = false;
}

void JackProbe::setLossListener(std::function<void()> listener) {
    // The listener is called under this lock too: once this returns, the previous listener is no
    // longer running.
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void JackProbe::onShutdown(int /*status*/, const char* /*reason*/, void* self) {
    auto* probe = static_cast<JackProbe*>(self);
    // Set before the listener is called, so the loss is already visible to it. The client is not
    // closed here, because this runs in JACK's own callback.
    probe->lost_ = true;
    std::lock_guard lock(probe->listenerMutex_);
    if (probe->listener_) probe->listener_();
}

int JackProbe::beforeDrop(std::function<void()> close) {
    std::lock_guard lock(closersMutex_);
    closers_.emplace_back(nextCloser_, std::move(close));
    // Returns the number just stored: with nextCloser_ at 4, the entry gets 4, the caller gets 4
    // and 5 comes next.
    return nextCloser_++;
}

void JackProbe::forget(int closer) {
    std::lock_guard lock(closersMutex_);
    std::erase_if(closers_, [closer](const auto& entry) { return entry.first == closer; });
}

double JackProbe::sampleRate() const { return connected() ? jack_get_sample_rate(client_) : 0; }

bool JackProbe::portExists(const std::string& portName) const {
    return connected() && jack_port_by_name(client_, portName.c_str()) != nullptr;
}

std::vector<std::string> JackProbe::midiPorts(unsigned long flags) const {
    std::vector<std::string> names;
    if (!connected()) return names;
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (ports == nullptr) return names;
    // The array ends with a null pointer. The names are copied because jack_free releases the
    // list.
    for (const char** name = ports; *name != nullptr; ++name) names.emplace_back(*name);
    jack_free(static_cast<void*>(ports));
    return names;
}

std::vector<std::string> JackProbe::midiInputPorts() const { return midiPorts(JackPortIsInput); }

std::vector<std::string> JackProbe::midiOutputPorts() const { return midiPorts(JackPortIsOutput); }

std::vector<std::string> JackProbe::connections(const std::string& portName) const {
    std::vector<std::string> names;
    if (!connected()) return names;
    jack_port_t* port = jack_port_by_name(client_, portName.c_str());
    // An unknown port gives the same empty list as one without connections.
    if (port == nullptr) return names;
    const char** connected = jack_port_get_all_connections(client_, port);
    if (connected == nullptr) return names;
    for (const char** name = connected; *name != nullptr; ++name) names.emplace_back(*name);
    jack_free(static_cast<void*>(connected));
    return names;
}

bool JackProbe::waitUntilCarried(const std::string& portName, const std::string& peerPrefix) const {
    constexpr auto kListedWait = std::chrono::seconds(3);
    constexpr int kCarriedCycles = 3;
    constexpr auto kCarriedWait = std::chrono::milliseconds(500);
    const auto deadline = std::chrono::steady_clock::now() + kListedWait;
    while (true) {
        const std::vector<std::string> peers = connections(portName);
        // rfind from position 0 tests only the start of the name, so an empty prefix matches any
        // peer.
        if (std::any_of(peers.begin(), peers.end(),
                        [&peerPrefix](const std::string& peer) { return peer.rfind(peerPrefix, 0) == 0; })) {
            break;
        }
        if (!connected() || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The result is not used: once the connection is listed, the answer is true even if the cycles
    // do not pass in time.
    waitForCycles(kCarriedCycles, kCarriedWait);
    return true;
}

bool JackProbe::waitForCycles(int cycles, std::chrono::milliseconds timeout) const {
    if (!connected()) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const jack_nframes_t start = jack_last_frame_time(client_);
    // Three cycles of 256 frames make 768 frames, which is 16 ms at 48000 Hz.
    const jack_nframes_t frames = static_cast<jack_nframes_t>(cycles) * jack_get_buffer_size(client_);
    while (jack_last_frame_time(client_) - start < frames) {  // unsigned: right across the wrap as well
        if (!connected() || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The temporary probe closes its client at the end of the statement, so the answer holds only for
// that moment.
bool jackServerRunning() { return JackProbe().connect(); }

}  // namespace keyvora
