// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/output/SynthOut.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "synth/engine/RenderIdle.h"
#include "synth/engine/SynthEngine.h"
#include "synth/fluid/FluidLog.h"
#include "synth/output/AlsaRate.h"

namespace keyvora {

namespace {

/// The ALSA device the ALSA output opens (FluidSynth's "audio.alsa.device" setting).
std::string alsaDevice(fluid_settings_t* settings) {
    char* device = nullptr;
    if (fluid_settings_dupstr(settings, "audio.alsa.device", &device) != FLUID_OK || device == nullptr)
        return "default";
    std::string name(device);
    fluid_free(device);
    return name;
}

constexpr const char* kClientName = "Keyvora";

}  // namespace

/// The open synthesizer: the engine and its audio output.
class SynthConnection : public OutputConnection {
  public:
    SynthConnection(SynthOut& owner, std::unique_ptr<SynthEngine> engine)
        : owner_(owner), engine_(std::move(engine)) {}

    /// The device counts as open while the connection keeps this.
    void keep(std::shared_ptr<void> lifetime) { lifetime_ = std::move(lifetime); }

    ~SynthConnection() override {
        // The audio output goes first: it stops the audio thread that reads the engine.
        if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
        engine_.reset();
        if (owner_.engine_ == this) owner_.engine_ = nullptr;
    }

    SynthConnection(const SynthConnection&) = delete;
    SynthConnection& operator=(const SynthConnection&) = delete;

    bool usesJack() const override { return usesJack_; }

    /// Starts the first audio output of drivers that opens; jackRuns: a JACK server runs and accepts the
    /// program (its rate is the synthesizer's), reached through jack. When the first to try is an ALSA
    /// device that plays at another rate than the synthesizer's, nothing starts and alsaRate is that rate:
    /// the synthesizer must be made again for it.
    MidiResult startAudio(const std::vector<std::string>& drivers, bool jackRuns,
                          const SynthOut::JackLink& jack, std::string& detail, double& alsaRate) {
        jackRate_ = jack.rate;
        alsaRate = 0;
        fluid_settings_t* settings = engine_->settings();
        fluid_settings_setstr(settings, "audio.jack.id", kClientName);
        fluid_settings_setint(settings, "audio.jack.autoconnect", 1);
        // "pulseaudio" also reaches PipeWire through its PulseAudio service, which takes the stream at the
        // rate it is asked for; ALSA's device is asked which rate it grants (a sound card of one fixed rate,
        // or a device of JACK's, plays only its own). JACK is tried only while its server runs: a failed
        // JACK open is what libjack must never see (see JackProbe).
        for (const std::string& name : drivers) {
            if (name == "jack" && !jackRuns) continue;
            if (name == "alsa") {
                const double granted = alsaPlaybackRate(alsaDevice(settings), engine_->rate());
                if (granted > 0 && std::lround(granted) != std::lround(engine_->rate())) {
                    alsaRate = granted;
                    detail = "the ALSA device plays at " + std::to_string(std::lround(granted)) + " Hz";
                    return midierr::kNoAudioOutput;
                }
            }
            FluidLog::clear();
            fluid_settings_setstr(settings, "audio.driver", name.c_str());
            driver_ = new_fluid_audio_driver2(settings, &SynthConnection::audioCallback, engine_.get());
            usesJack_ = name == "jack";
            if (driver_ != nullptr) return midierr::kOk;
            detail = FluidLog::take();
        }
        return midierr::kNoAudioOutput;
    }

    MidiResult send(MessageBytes message) override {
        if (message.empty()) return midierr::kInvalidParam;
        if (rateChanged()) return midierr::kNoDriver;
        if (message.front() != 0xF0) return engine_->receive(message) ? midierr::kOk : midierr::kInvalidParam;
        failureDetail_.clear();
        if (message.size() < 2 || message.back() != 0xF7) return midierr::kInvalidParam;
        FluidLog::clear();
        if (engine_->receive(message)) return midierr::kOk;
        failureDetail_ = FluidLog::take();
        return midierr::kError;
    }

    std::string failureDetail() const override { return failureDetail_; }

    bool render(float* left, float* right, int frames) {
        if (driver_ != nullptr || rateChanged_) return false;  // the audio thread owns the output
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        return engine_->render(left, right, frames);
    }

    const SynthEngine& engine() const { return *engine_; }

  private:
    /// True once the JACK server runs at another rate than the synthesizer was made for: everything would
    /// sound at the wrong pitch and time, so the audio output closes and every message fails, naming the
    /// cause, until the device is opened again (at the server's new rate).
    bool rateChanged() {
        if (driver_ == nullptr && !rateChanged_) return false;
        if (!rateChanged_ && usesJack_ && jackRate_) {
            const double now = jackRate_();
            const double rate = engine_->rate();
            if (now > 0 && now != rate) {
                rateChanged_ = true;
                delete_fluid_audio_driver(driver_);
                driver_ = nullptr;
                failureDetail_ = "the JACK server's sample rate changed from " +
                                 std::to_string(std::lround(rate)) + " to " +
                                 std::to_string(std::lround(now)) +
                                 " Hz; choose \"MIDI Mapper\" in the MIDI Device menu again";
            }
        }
        return rateChanged_;
    }

    static int audioCallback(void* data, int frames, int /*effectCount*/, float* /*effects*/[], int channels,
                             float* out[]) {
        if (channels < 2) return FLUID_FAILED;
        return static_cast<SynthEngine*>(data)->render(out[0], out[1], frames) ? FLUID_OK : FLUID_FAILED;
    }

    SynthOut& owner_;
    std::shared_ptr<void> lifetime_;
    std::unique_ptr<SynthEngine> engine_;
    fluid_audio_driver_t* driver_ = nullptr;
    bool usesJack_ = false;
    std::function<double()> jackRate_;  // the JACK server's rate now, while the output is JACK
    bool rateChanged_ = false;
    std::string failureDetail_;
};

std::string findSoundFont(const std::string& folder, const std::string& fallback) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const char* preferred : {"FluidR3_GM.sf2", "default-GM.sf2"}) {
        const fs::path path = fs::path(folder) / preferred;
        if (fs::is_regular_file(path, error)) return path.string();
    }
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::error_code typeError;
        if (extension == ".sf2" && fs::is_regular_file(it->path(), typeError)) found.push_back(it->path());
    }
    if (!found.empty()) return std::min_element(found.begin(), found.end())->string();
    if (!fallback.empty() && fs::is_regular_file(fallback, error)) return fallback;
    return {};
}

std::string fluidDefaultSoundFont() {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return {};
    char* value = nullptr;
    std::string file;
    if (fluid_settings_getstr_default(settings, "synth.default-soundfont", &value) == FLUID_OK &&
        value != nullptr)
        file = value;
    delete_fluid_settings(settings);
    return file;
}

SynthOut::SynthOut(Options options, JackLink jack)
    : options_(std::move(options)), jack_(std::move(jack)), prepared_([this](std::shared_ptr<void> lifetime) {
          PreparedOpen::Opened opened;
          std::unique_ptr<SynthConnection> engine;
          opened.result = buildAndStart(engine, opened.detail);
          if (engine != nullptr) engine->keep(std::move(lifetime));
          opened.connection = std::move(engine);
          return opened;
      }) {
    FluidLog::install();
}

SynthOut::~SynthOut() = default;

std::string SynthOut::productName(int index) { return index == 0 ? "MIDI Mapper" : std::string(); }

MidiResult makeSynthEngine(const SynthOut::Options& options, double rate,
                           std::unique_ptr<SynthEngine>& engine, std::string& detail) {
    FluidLog::install();
    const std::string fallback =
        options.fallbackSoundFont.empty() ? fluidDefaultSoundFont() : options.fallbackSoundFont;
    const std::string soundFont = options.soundFontFile.empty()
                                      ? findSoundFont(options.soundFontFolder, fallback)
                                      : options.soundFontFile;
    if (soundFont.empty()) {
        detail = "no .sf2 file in " + options.soundFontFolder;
        if (!fallback.empty()) detail += " and no " + fallback;
        return midierr::kNoSoundFont;
    }
    FluidLog::clear();
    engine = std::make_unique<SynthEngine>();
    const MidiResult result = engine->load(soundFont, rate, detail);
    if (result != midierr::kOk) engine.reset();
    return result;
}

MidiResult SynthOut::build(std::unique_ptr<SynthConnection>& engine, double rate, std::string& detail) {
    std::unique_ptr<SynthEngine> made;
    const MidiResult result = makeSynthEngine(options_, rate, made, detail);
    if (result == midierr::kOk) engine = std::make_unique<SynthConnection>(*this, std::move(made));
    return result;
}

void SynthOut::prepareToOpen(int index) {
    if (index == 0) prepared_.prepare(false);
}

MidiResult SynthOut::buildAndStart(std::unique_ptr<SynthConnection>& engine, std::string& detail) {
    // The synthesizer is made at the rate its output runs: the JACK server's when the output will be JACK
    // (FluidSynth's JACK output would otherwise move FluidSynth alone to the server's rate, leaving the
    // mixer, the effect blocks, the VL models and the limiter at the rate they were made for).
    double rate = options_.sampleRate;
    bool jackRuns = false;
    if (!options_.offline && jack_ &&
        std::find(options_.audioDrivers.begin(), options_.audioDrivers.end(), "jack") !=
            options_.audioDrivers.end()) {
        jackRuns = jack_.connect();
        const double jackRate = jackRuns && jack_.rate ? jack_.rate() : 0;
        if (jackRate > 0) rate = jackRate;
    }
    MidiResult result = build(engine, rate, detail);
    if (result != midierr::kOk || options_.offline) return result;
    double alsaRate = 0;
    result = engine->startAudio(options_.audioDrivers, jackRuns, jack_, detail, alsaRate);
    if (alsaRate > 0) {
        // ALSA's device plays at a rate of its own: the synthesizer is made again at that rate, and ALSA
        // (with the outputs after it) tried again.
        engine.reset();
        detail.clear();
        result = build(engine, alsaRate, detail);
        if (result != midierr::kOk) return result;
        const auto alsa = std::find(options_.audioDrivers.begin(), options_.audioDrivers.end(), "alsa");
        result = engine->startAudio({alsa, options_.audioDrivers.end()}, false, jack_, detail, alsaRate);
    }
    if (result != midierr::kOk) engine.reset();
    return result;
}

MidiResult SynthOut::open(int index, std::unique_ptr<OutputConnection>& connection) {
    failureDetail_.clear();
    if (index != 0) return midierr::kBadDeviceId;
    const MidiResult result = prepared_.open(connection, failureDetail_);
    // Prepared on the opening thread, never on one of its own: the connection is the synthesizer's own.
    if (result == midierr::kOk) engine_ = static_cast<SynthConnection*>(connection.get());
    return result;
}

bool SynthOut::render(float* left, float* right, int frames) {
    return engine_ != nullptr && engine_->render(left, right, frames);
}

bool SynthOut::idle() const { return engine_ != nullptr && engine_->engine().idle().idle(); }

long SynthOut::skippedFrames() const {
    return engine_ != nullptr ? engine_->engine().idle().skippedFrames() : 0;
}

long SynthOut::clearings() const { return engine_ != nullptr ? engine_->engine().clearings() : 0; }

double SynthOut::sampleRate() const { return engine_ != nullptr ? engine_->engine().rate() : 0; }

}  // namespace keyvora
