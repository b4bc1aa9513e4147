#include "midi/JackProbe.h"

#include <jack/jack.h>

#include <thread>

namespace keyvora {

namespace {

void ignoreJackMessage(const char*) {}

/// libjack reports a missing server on stderr, several lines per attempt; while probing, a missing
/// server is an answer, not an error. The handlers are process-wide, so the old ones come back at once.
class QuietJack {
public:
    QuietJack() : error_(jack_error_callback), info_(jack_info_callback) {
        jack_set_error_function(ignoreJackMessage);
        jack_set_info_function(ignoreJackMessage);
    }
    ~QuietJack() {
        jack_set_error_function(error_);
        jack_set_info_function(info_);
    }
    QuietJack(const QuietJack&) = delete;
    QuietJack& operator=(const QuietJack&) = delete;

private:
    void (*error_)(const char*);
    void (*info_)(const char*);
};

}  // namespace

JackProbe::JackProbe() {
    QuietJack quiet;
    client_ = jack_client_open("Keyvora probe", JackNoStartServer, nullptr);
}

JackProbe::~JackProbe() {
    if (client_ == nullptr) return;
    QuietJack quiet;
    jack_client_close(client_);
}

std::vector<std::string> JackProbe::connections(const std::string& portName) const {
    std::vector<std::string> names;
    if (client_ == nullptr) return names;
    jack_port_t* port = jack_port_by_name(client_, portName.c_str());
    if (port == nullptr) return names;
    const char** connected = jack_port_get_all_connections(client_, port);
    if (connected == nullptr) return names;
    for (const char** name = connected; *name != nullptr; ++name) names.emplace_back(*name);
    jack_free(static_cast<void*>(connected));
    return names;
}

bool JackProbe::waitForCycles(int cycles, std::chrono::milliseconds timeout) const {
    if (client_ == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const jack_nframes_t start = jack_last_frame_time(client_);
    const jack_nframes_t frames = static_cast<jack_nframes_t>(cycles) * jack_get_buffer_size(client_);
    while (jack_last_frame_time(client_) - start < frames) {  // unsigned: right across the wrap as well
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool jackServerRunning() { return JackProbe().connected(); }

}  // namespace keyvora
