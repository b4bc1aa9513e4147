#include "midi/JackProbe.h"

#include <jack/jack.h>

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

bool jackServerRunning() { return JackProbe().connected(); }

}  // namespace keyvora
