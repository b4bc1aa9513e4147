// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/rtmidi/RtMidiInput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backends/jack/JackProbe.h"
#include "backends/rtmidi/RtMidiClient.h"

namespace keyvora {

namespace {

constexpr const char* kOurPortName = "in";

/// One open source: our client's input port connected from the source's port. RtMidi calls back on its
/// own thread; a watch thread looks now and then whether the source is still there.
class RtMidiInputConnection : public MidiInputConnection {
  public:
    RtMidiInputConnection(std::shared_ptr<JackProbe> jack, int watchMs)
        : jack_(std::move(jack)), watchMs_(watchMs) {}

    ~RtMidiInputConnection() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (watch_.joinable()) watch_.join();
        if (closer_ != 0) jack_->forget(closer_);
        client_.reset();  // after this RtMidi calls back no more
    }

    bool vanished() const override { return vanished_.load(); }

    MidiResult open(RtMidi::Api api, const std::string& clientName, const std::string& systemName,
                    MidiInputReceiver& receiver, std::function<void()> vanishedListener) {
        api_ = api;
        systemName_ = systemName;
        receiver_ = &receiver;
        listener_ = std::move(vanishedListener);
        client_ = makeRtMidiClient<::RtMidiIn>(api, clientName, errors_);
        if (!client_) return creationResult(errors_.type);
        // System exclusive, clock and active sensing are not played: RtMidi may leave them out at once.
        client_->ignoreTypes(true, true, true);
        client_->setCallback(&RtMidiInputConnection::onMessage, this);
        const MidiResult opened = openNamedPort(*client_, systemName, kOurPortName, errors_);
        if (opened != midierr::kOk) return opened;
        if (api == RtMidi::UNIX_JACK) {
            // A client of a JACK server that has gone must close before the probe reaches for a new one.
            closer_ = jack_->beforeDrop([this] { closeLost(); });
            // The server carries a new connection from a later cycle on: what the source sends before is
            // not ours. Once the choice returns, the controller plays.
            if (!jack_->waitUntilCarried(systemName, clientName)) {
                RtMidiErrors::record(RtMidiError::DRIVER_ERROR,
                                     "JACK did not connect " + systemName + " to " + clientName, &errors_);
                return midierr::kError;
            }
        }
        watch_ = std::thread([this] { watch(); });
        return midierr::kOk;
    }

    std::string failureDetail() const { return errors_.failed ? errors_.text : std::string(); }

  private:
    static void onMessage(double /*timeStamp*/, std::vector<unsigned char>* message, void* self) {
        if (message == nullptr || message->empty()) return;
        static_cast<RtMidiInputConnection*>(self)->receiver_->receive(message->data(), message->size());
    }

    /// The JACK server has gone: our client closes now, on the thread that drops the probe's client.
    void closeLost() {
        client_.reset();
        markVanished();
    }

    void markVanished() {
        if (!vanished_.exchange(true) && listener_) listener_();
    }

    bool present(::RtMidiIn* lister, RtMidiErrors& errors) const {
        if (api_ == RtMidi::UNIX_JACK) return jack_->portExists(systemName_);
        if (lister == nullptr) return true;  // nothing to look with: taken to be there
        for (const std::string& name : listedPorts(*lister, errors)) {
            if (name == systemName_) return true;
        }
        return false;
    }

    void watch() {
        // A client of our own to list the ALSA ports with: the open one belongs to RtMidi's thread.
        RtMidiErrors errors;
        std::unique_ptr<::RtMidiIn> lister;
        if (api_ == RtMidi::LINUX_ALSA)
            lister = makeRtMidiClient<::RtMidiIn>(api_, "Keyvora MIDI In watch", errors);
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, std::chrono::milliseconds(watchMs_), [this] { return stopping_; });
            if (stopping_ || vanished_.load()) continue;
            if (!present(lister.get(), errors)) markVanished();
        }
    }

    std::shared_ptr<JackProbe> jack_;
    int watchMs_;
    RtMidi::Api api_ = RtMidi::UNSPECIFIED;
    std::string systemName_;
    MidiInputReceiver* receiver_ = nullptr;
    std::function<void()> listener_;
    std::atomic<bool> vanished_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread watch_;
    int closer_ = 0;
    RtMidiErrors errors_;  // declared before the client: it reports into it until it is gone
    std::unique_ptr<::RtMidiIn> client_;
};

}  // namespace

RtMidiInput::RtMidiInput(Options options, std::shared_ptr<JackProbe> jack)
    : options_(std::move(options)), jack_(jack ? std::move(jack) : std::make_shared<JackProbe>()) {}

RtMidiInput::~RtMidiInput() = default;

void RtMidiInput::listSources(System system) {
    if (system == System::Jack) {
        // The probe lists what RtMidi's JACK side would, without a JACK client of its own to start and stop.
        for (std::string& systemName : jack_->midiOutputPorts()) {
            if (isOwnPort(systemName)) continue;
            std::string name = systemName;
            sources_.push_back({system, std::move(systemName), std::move(name)});
        }
        return;
    }
    RtMidiErrors errors;
    std::unique_ptr<::RtMidiIn> client =
        makeRtMidiClient<::RtMidiIn>(RtMidi::LINUX_ALSA, options_.clientName, errors);
    if (!client) return;
    for (std::string& systemName : listedPorts(*client, errors)) {
        std::string name = alsaPortName(systemName);
        if (isOwnPort(name)) continue;
        sources_.push_back({system, std::move(systemName), std::move(name)});
    }
}

std::vector<std::string> RtMidiInput::sourceNames() {
    sources_.clear();
    if (sequencerReachable(options_.sequencerDevice)) listSources(System::Alsa);
    if (jack_->connect()) listSources(System::Jack);
    std::vector<std::string> names;
    for (const Source& source : sources_) names.push_back(source.name);
    return names;
}

MidiResult RtMidiInput::open(int index, MidiInputReceiver& receiver, std::function<void()> vanished,
                             std::unique_ptr<MidiInputConnection>& connection) {
    failureDetail_.clear();
    if (index < 0 || index >= static_cast<int>(sources_.size())) return midierr::kBadDeviceId;
    const Source& source = sources_[static_cast<std::size_t>(index)];
    const bool jack = source.system == System::Jack;
    if (jack ? !jack_->connect() : !sequencerReachable(options_.sequencerDevice)) return midierr::kNoDriver;
    auto opened = std::make_unique<RtMidiInputConnection>(jack_, options_.watchMs);
    const MidiResult result =
        opened->open(apiOf(jack), options_.clientName, source.systemName, receiver, std::move(vanished));
    if (result != midierr::kOk) {
        failureDetail_ = opened->failureDetail();
        return result;
    }
    connection = std::move(opened);
    return midierr::kOk;
}

std::string RtMidiInput::errorText(MidiResult result) {
    std::string text = describeMidiResult(result);
    if (!failureDetail_.empty()) text += " (" + failureDetail_ + ")";
    return text;
}

}  // namespace keyvora
