// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/rtmidi/RtMidiOut.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backends/jack/JackProbe.h"
#include "backends/rtmidi/RtMidiClient.h"

namespace keyvora {

namespace {

constexpr const char* kOurPortName = "out";
// Before a JACK port closes: whole process cycles to let pass, and the longest wait for them. A loaded
// machine runs a client's process callback late, so the margin is generous (16 cycles of 256 frames at
// 48 kHz are 85 ms).
constexpr int kFlushCycles = 16;
constexpr auto kFlushWait = std::chrono::milliseconds(500);

/// Result of sending a message.
MidiResult sendResult(RtMidiError::Type type) {
    switch (type) {
        case RtMidiError::INVALID_USE:
            return midierr::kInvalidHandle;
        case RtMidiError::INVALID_PARAMETER:
            return midierr::kInvalidParam;
        case RtMidiError::MEMORY_ERROR:
            return midierr::kNoMemory;
        default:
            return midierr::kError;
    }
}

/// An RtMidi output client whose errors land in `errors`; null (with errors filled) when it cannot be
/// created.
std::unique_ptr<::RtMidiOut> makeClient(RtMidi::Api api, const std::string& clientName,
                                        RtMidiErrors& errors) {
    return makeRtMidiClient<::RtMidiOut>(api, clientName, errors);
}

/// One opened system port: our client with its output port connected to the device's port.
class RtMidiConnection : public OutputConnection {
  public:
    explicit RtMidiConnection(const JackProbe& jack) : jack_(jack) {}

    ~RtMidiConnection() override {
        // RtMidi hands JACK the messages in its process callback; closing waits for one callback, which
        // may have looked for messages just before the last ones were sent. A few whole cycles first make
        // sure that what was sent goes out (a note-off sent just before closing must not be lost). With
        // the server gone there is nothing to wait for.
        if (client_ && api_ == RtMidi::UNIX_JACK) jack_.waitForCycles(kFlushCycles, kFlushWait);
    }

    bool usesJack() const override { return api_ == RtMidi::UNIX_JACK; }

    /// Opens our port on `api` and connects it to the port of that system name, with the client made
    /// ahead when there is one.
    MidiResult open(RtMidi::Api api, const std::string& clientName, const std::string& systemName,
                    std::unique_ptr<::RtMidiOut> ahead) {
        api_ = api;
        if (ahead) {
            client_ = std::move(ahead);
            client_->setErrorCallback(&RtMidiErrors::record, &errors_);
        } else {
            client_ = makeClient(api, clientName, errors_);
        }
        if (!client_) return creationResult(errors_.type);
        return openNamedPort(*client_, systemName, kOurPortName, errors_);
    }

    MidiResult send(MessageBytes message) override {
        errors_.clear();
        client_->sendMessage(message.data(), message.size());
        return errors_.failed ? sendResult(errors_.type) : midierr::kOk;
    }

    std::string failureDetail() const override { return errors_.failed ? errors_.text : std::string(); }

  private:
    const JackProbe& jack_;
    RtMidi::Api api_ = RtMidi::UNSPECIFIED;
    RtMidiErrors errors_;  // declared before the client: it reports into it until it is gone
    std::unique_ptr<::RtMidiOut> client_;
};

}  // namespace

std::string alsaProductName(const std::string& rtMidiName) {
    return cutProductName(alsaPortName(rtMidiName));
}

struct RtMidiOut::Spare {
    RtMidiErrors errors;  // declared before the client: it reports into it until it is gone
    std::unique_ptr<::RtMidiOut> client;
};

RtMidiOut::RtMidiOut() : RtMidiOut(Options{}) {}

RtMidiOut::RtMidiOut(Options options, std::shared_ptr<JackProbe> jack)
    : options_(std::move(options)),
      jack_(jack ? std::move(jack) : std::make_shared<JackProbe>()),
      spare_(std::make_unique<Spare>()) {}

RtMidiOut::~RtMidiOut() {
    jack_->waitForAhead();  // its thread may still be making the spare client
    if (spareCloser_ != 0) jack_->forget(spareCloser_);
}

void RtMidiOut::listPorts(System system) {
    if (system == System::Jack) {
        // The probe asks the server the question RtMidi's JACK side asks, under the same names, without
        // a JACK client of its own to start and stop (which takes longer than the rest of the listing).
        for (std::string& name : jack_->midiInputPorts()) {
            if (isOwnPort(name)) continue;  // Keyvora's own input: it would play back into Keyvora
            std::string shown = cutProductName(name);
            ports_.push_back({system, std::move(name), std::move(shown)});
        }
        return;
    }
    RtMidiErrors errors;
    std::unique_ptr<::RtMidiOut> client = makeClient(RtMidi::LINUX_ALSA, options_.clientName, errors);
    if (!client) return;  // the system is not usable: it has no devices
    for (std::string& name : listedPorts(*client, errors)) {
        if (isOwnPort(name)) continue;
        std::string shown = alsaProductName(name);
        ports_.push_back({system, std::move(name), std::move(shown)});
    }
}

void RtMidiOut::prepare() {
    // The slow steps of the first JACK listing and open run beside whatever the caller does next. A JACK
    // client takes tens of milliseconds to start; the first JACK device opened takes this one.
    if (spareCloser_ != 0) return;
    spareCloser_ = jack_->beforeDrop([this] { spare_->client.reset(); });
    jack_->connectAhead(
        [this] { spare_->client = makeClient(RtMidi::UNIX_JACK, options_.clientName, spare_->errors); });
}

void RtMidiOut::dropPrepared() {
    jack_->waitForAhead();  // its thread may still be making the client
    spare_->client.reset();
}

int RtMidiOut::deviceCount() {
    ports_.clear();
    if (sequencerReachable(options_.sequencerDevice)) listPorts(System::Alsa);
    if (jack_->connect()) listPorts(System::Jack);
    listed_ = true;
    return static_cast<int>(ports_.size());
}

std::string RtMidiOut::productName(int index) {
    if (!listed_) deviceCount();
    if (index < 0 || index >= static_cast<int>(ports_.size())) return {};
    return ports_[static_cast<std::size_t>(index)].productName;
}

MidiResult RtMidiOut::open(int index, std::unique_ptr<OutputConnection>& connection) {
    failureDetail_.clear();
    if (!listed_) deviceCount();
    if (index < 0 || index >= static_cast<int>(ports_.size())) return midierr::kBadDeviceId;
    return openPort(ports_[static_cast<std::size_t>(index)], connection);
}

MidiResult RtMidiOut::openPort(const Port& port, std::unique_ptr<OutputConnection>& connection) {
    const bool jack = port.system == System::Jack;
    if (jack ? !jack_->connect() : !sequencerReachable(options_.sequencerDevice)) return midierr::kNoDriver;
    auto opened = std::make_unique<RtMidiConnection>(*jack_);
    std::unique_ptr<::RtMidiOut> ahead = jack ? std::move(spare_->client) : nullptr;
    const MidiResult result =
        opened->open(apiOf(jack), options_.clientName, port.systemName, std::move(ahead));
    if (result != midierr::kOk) {
        failureDetail_ = opened->failureDetail();
        return result;
    }
    // RtMidi does not report a refused JACK connection, so the server is asked whether one of our
    // client's ports feeds the device's port; the reset that follows every open must not go out before
    // the connection carries it.
    if (jack && !jack_->waitUntilCarried(port.systemName, options_.clientName)) {
        failureDetail_ = "JACK did not connect " + options_.clientName + " to " + port.systemName;
        return midierr::kError;
    }
    connection = std::move(opened);
    return midierr::kOk;
}

}  // namespace keyvora
