// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/SynthOut.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/synth/FluidXgSynth.h"
#include "backends/synth/VlEngine.h"
#include "core/synth/OutputGuard.h"
#include "core/synth/PeakLimiter.h"
#include "core/synth/RenderIdle.h"
#include "core/synth/XgLayer.h"
#include "core/synth/XgMixer.h"

namespace keyvora {

namespace {

constexpr const char* kClientName = "Keyvora";
// One forte note peaks near −10 dBFS; the limiter catches loud chords.
constexpr double kGain = 0.85;

/// FluidSynth's log is process-wide. Warnings and chatter are dropped; the latest error is kept so that
/// a failed open can name its cause. Errors also come from the audio thread, so an error is kept in a slot
/// of fixed size that its writer never waits for: a message that finds the slot busy (another one being
/// written or taken at that moment) is dropped.
class FluidLog {
  public:
    static void install() {
        static std::once_flag once;
        std::call_once(once, [] {
            fluid_set_log_function(FLUID_PANIC, &FluidLog::keep, nullptr);
            fluid_set_log_function(FLUID_ERR, &FluidLog::keep, nullptr);
            fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
            fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
            fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        });
    }
    static void clear() { take(); }
    /// The latest error since the last clear; empty when there was none.
    static std::string take() {
        Slot& slot = theSlot();
        // Only a writer's copy of one message can hold the slot: a short, bounded wait.
        while (slot.busy.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
        std::string text(slot.text.data(), slot.length);
        slot.length = 0;
        slot.busy.store(false, std::memory_order_release);
        return text;
    }

  private:
    struct Slot {
        std::atomic<bool> busy{false};
        std::array<char, 512> text{};
        std::size_t length = 0;
    };
    static Slot& theSlot() {
        static Slot slot;
        return slot;
    }
    static void keep(int /*level*/, const char* message, void* /*data*/) {
        Slot& slot = theSlot();
        if (slot.busy.exchange(true, std::memory_order_acquire)) return;
        std::size_t length = 0;
        if (message != nullptr) {
            while (length < slot.text.size() && message[length] != '\0') {
                slot.text[length] = message[length];
                ++length;
            }
        }
        slot.length = length;
        slot.busy.store(false, std::memory_order_release);
    }
};

}  // namespace

/// The open synthesizer: FluidSynth's settings, synthesizer and audio output.
class SynthEngine : public OutputConnection {
  public:
    explicit SynthEngine(SynthOut& owner) : owner_(owner) {}

    ~SynthEngine() override {
        // The audio output goes first: it stops the audio thread that reads the synthesizer.
        if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
        if (owner_.engine_ == this) owner_.engine_ = nullptr;
    }

    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    bool usesJack() const override { return usesJack_; }

    /// Makes the synthesizer for rate and loads the SoundFont; the audio output is started by startAudio().
    MidiResult load(const std::string& soundFont, double rate, std::string& detail) {
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) return midierr::kSynthFailed;
        fluid_settings_setstr(settings_, "synth.midi-bank-select", "xg");
        fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
        fluid_settings_setint(settings_, "synth.threadsafe-api", 1);
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setnum(settings_, "synth.gain", kGain);
        // Each part renders into a stereo pair of its own, which the mixer takes to the output and the effect
        // blocks; FluidSynth's own reverb and chorus are not used.
        fluid_settings_setint(settings_, "synth.audio-groups", XgMixer::kParts);
        fluid_settings_setint(settings_, "synth.audio-channels", XgMixer::kParts);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setstr(settings_, "audio.jack.id", kClientName);
        fluid_settings_setint(settings_, "audio.jack.autoconnect", 1);

        synth_ = new_fluid_synth(settings_);
        if (synth_ == nullptr) {
            detail = FluidLog::take();
            return midierr::kSynthFailed;
        }
        // Checked first: FluidSynth's fallback loaders complain on stderr about files that are no SoundFont.
        if (fluid_is_soundfont(soundFont.c_str()) == 0) {
            detail = soundFont + " is not a SoundFont";
            return midierr::kNoSoundFont;
        }
        const int soundFontId = fluid_synth_sfload(synth_, soundFont.c_str(), 1);
        if (soundFontId == FLUID_FAILED) {
            detail = FluidLog::take();
            if (detail.empty()) detail = soundFont + " cannot be loaded";
            return midierr::kNoSoundFont;
        }
        // FluidSynth keeps a rate within its own range; everything else follows the rate it took.
        fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
        rate_ = rate;
        limiter_ = std::make_unique<PeakLimiter>(rate, PeakLimiter::kCeiling, PeakLimiter::kReleaseSeconds,
                                                 &clears_);
        idle_ = std::make_unique<RenderIdle>(rate, fluid_synth_get_internal_bufsize(synth_));
        mixer_ = std::make_unique<XgMixer>(rate, &clears_);
        for (int part = 0; part < XgMixer::kParts; ++part) {
            partBuffers_[static_cast<std::size_t>(2 * part)] = mixer_->partLeft(part);
            partBuffers_[static_cast<std::size_t>(2 * part + 1)] = mixer_->partRight(part);
        }
        fluidXg_ = std::make_unique<FluidXgSynth>(synth_, soundFontId, *mixer_);
        vl_ = std::make_unique<VlEngine>(rate);
        xg_ = std::make_unique<XgLayer>(*fluidXg_);
        xg_->attachVl(vl_.get());
        xg_->reset();
        return midierr::kOk;
    }

    /// Starts the first audio output of drivers that opens; jackRuns: a JACK server runs and accepts the
    /// program (its rate is the synthesizer's), reached through jack.
    MidiResult startAudio(const std::vector<std::string>& drivers, bool jackRuns,
                          const SynthOut::JackLink& jack, std::string& detail) {
        jackRate_ = jack.rate;
        // "pulseaudio" also reaches PipeWire through its PulseAudio service, which takes the stream at the
        // rate it is asked for; so does ALSA's default device. JACK is tried only while its server runs: a
        // failed JACK open is what libjack must never see (see JackProbe).
        for (const std::string& name : drivers) {
            if (name == "jack" && !jackRuns) continue;
            FluidLog::clear();
            fluid_settings_setstr(settings_, "audio.driver", name.c_str());
            driver_ = new_fluid_audio_driver2(settings_, &SynthEngine::audioCallback, this);
            usesJack_ = name == "jack";
            if (driver_ != nullptr) return midierr::kOk;
            detail = FluidLog::take();
        }
        return midierr::kNoAudioOutput;
    }

    MidiResult send(MessageBytes message) override {
        const std::uint8_t* bytes = message.data();
        const std::size_t size = message.size();
        if (size == 0) return midierr::kInvalidParam;
        if (rateChanged()) return midierr::kNoDriver;
        const std::uint8_t status = bytes[0];
        if (status == 0xF0) return sendSysEx(bytes, size);
        if (status > 0xF0 && status != 0xFF) return midierr::kOk;  // clock, song position and the like
        // Like a sound module, the synthesizer takes every well-formed message: a note-off for a note that
        // has already died away or a program the SoundFont lacks is not a failure.
        const bool taken = xg_->receive(bytes, size);
        idle_->wake();
        return taken ? midierr::kOk : midierr::kInvalidParam;
    }

    std::string failureDetail() const override { return failureDetail_; }

    bool render(float* left, float* right, int frames) {
        if (driver_ != nullptr || rateChanged_) return false;  // the audio thread owns the output
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        float* out[] = {left, right};
        return process(frames, 2, out) == FLUID_OK;
    }

    const RenderIdle& idle() const { return *idle_; }
    /// Every clearing of a broken output: the mixer's stages and the VL voices alike.
    long clearings() const {
        return clears_.count() + (vl_ != nullptr ? static_cast<long>(vl_->clearings()) : 0);
    }
    double rate() const { return rate_; }

  private:
    /// Renders the output (overwritten) a stretch at a time; a stretch in which nothing can sound is
    /// written as silence without rendering.
    int process(int frames, int channels, float* out[]) {
        if (channels < 2) return FLUID_FAILED;
        int result = FLUID_OK;
        for (int done = 0; done < frames;) {
            const int stretch = std::min(XgMixer::kBlockFrames, frames - done);
            if (idle_->skip(stretch)) {
                std::fill(out[0] + done, out[0] + done + stretch, 0.0f);
                std::fill(out[1] + done, out[1] + done + stretch, 0.0f);
            } else if (!renderStretch(out[0] + done, out[1] + done, stretch)) {
                result = FLUID_FAILED;
            }
            done += stretch;
        }
        return result;
    }

    /// Renders the parts one by one, mixes them with the effect blocks into left and right (overwritten),
    /// limits them, and tells the idle state whether anything still sounds.
    bool renderStretch(float* left, float* right, int frames) {
        for (float* buffer : partBuffers_) std::fill(buffer, buffer + frames, 0.0f);
        const bool rendered =
            fluid_synth_process(synth_, frames, 0, nullptr, static_cast<int>(partBuffers_.size()),
                                partBuffers_.data()) == FLUID_OK;
        // The VL plug-in's part is channel 1's: its sound takes that part's dry level and sends.
        vl_->process(partBuffers_[0], partBuffers_[1], frames);
        mixer_->mix(left, right, frames);
        if (mixer_->clearedInMix()) limiter_->reset();  // XG System On: everything after the parts afresh
        limiter_->process(left, right, frames);
        idle_->rendered(mixer_->silent() && !vl_->sounding() && limiter_->gain() == 1.0f, frames);
        return rendered;
    }

    /// True once the JACK server runs at another rate than the synthesizer was made for: everything would
    /// sound at the wrong pitch and time, so the audio output closes and every message fails, naming the
    /// cause, until the device is opened again (at the server's new rate).
    bool rateChanged() {
        if (driver_ == nullptr && !rateChanged_) return false;
        if (!rateChanged_ && usesJack_ && jackRate_) {
            const double now = jackRate_();
            if (now > 0 && now != rate_) {
                rateChanged_ = true;
                delete_fluid_audio_driver(driver_);
                driver_ = nullptr;
                failureDetail_ = "the JACK server's sample rate changed from " +
                                 std::to_string(std::lround(rate_)) + " to " +
                                 std::to_string(std::lround(now)) +
                                 " Hz; choose \"MIDI Mapper\" in the MIDI Device menu again";
            }
        }
        return rateChanged_;
    }

    static int audioCallback(void* data, int frames, int /*effectCount*/, float* /*effects*/[], int channels,
                             float* out[]) {
        return static_cast<SynthEngine*>(data)->process(frames, channels, out);
    }

    MidiResult sendSysEx(const std::uint8_t* bytes, std::size_t size) {
        failureDetail_.clear();
        if (size < 2 || bytes[size - 1] != 0xF7) return midierr::kInvalidParam;
        FluidLog::clear();
        const bool taken = xg_->receive(bytes, size);
        idle_->wake();
        if (taken) return midierr::kOk;
        failureDetail_ = FluidLog::take();
        return midierr::kError;
    }

    SynthOut& owner_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    bool usesJack_ = false;
    std::function<double()> jackRate_;  // the JACK server's rate now, while the output is JACK
    bool rateChanged_ = false;
    double rate_ = 0;
    ClearCounter clears_;  // every stage's clearings after a broken output; outlives them all
    std::unique_ptr<PeakLimiter> limiter_;  // used only by the thread that renders
    std::unique_ptr<RenderIdle> idle_;      // woken by every message; asked by the thread that renders
    std::unique_ptr<XgMixer> mixer_;
    std::array<float*, 2 * XgMixer::kParts> partBuffers_{};  // the mixer's part buffers, left and right
    std::unique_ptr<FluidXgSynth> fluidXg_;
    std::unique_ptr<VlEngine> vl_;  // the parts whose bank MSB is 81
    std::unique_ptr<XgLayer> xg_;   // every message goes through the XG layer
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

SynthOut::SynthOut(Options options, JackLink jack) : options_(std::move(options)), jack_(std::move(jack)) {
    FluidLog::install();
}

SynthOut::~SynthOut() = default;

std::string SynthOut::productName(int index) { return index == 0 ? "MIDI Mapper" : std::string(); }

MidiResult SynthOut::build(std::unique_ptr<SynthEngine>& engine, double rate, std::string& detail) {
    const std::string fallback =
        options_.fallbackSoundFont.empty() ? fluidDefaultSoundFont() : options_.fallbackSoundFont;
    const std::string soundFont = options_.soundFontFile.empty()
                                      ? findSoundFont(options_.soundFontFolder, fallback)
                                      : options_.soundFontFile;
    if (soundFont.empty()) {
        detail = "no .sf2 file in " + options_.soundFontFolder;
        if (!fallback.empty()) detail += " and no " + fallback;
        return midierr::kNoSoundFont;
    }
    FluidLog::clear();
    engine = std::make_unique<SynthEngine>(*this);
    const MidiResult result = engine->load(soundFont, rate, detail);
    if (result != midierr::kOk) engine.reset();
    return result;
}

void SynthOut::prepareToOpen(int index) {
    if (index != 0 || engine_ != nullptr || prepared_ != nullptr) return;
    preparedDetail_.clear();
    preparedResult_ = buildAndStart(prepared_, preparedDetail_);
}

MidiResult SynthOut::buildAndStart(std::unique_ptr<SynthEngine>& engine, std::string& detail) {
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
    result = engine->startAudio(options_.audioDrivers, jackRuns, jack_, detail);
    if (result != midierr::kOk) engine.reset();
    return result;
}

MidiResult SynthOut::open(int index, std::unique_ptr<OutputConnection>& connection) {
    failureDetail_.clear();
    if (index != 0) return midierr::kBadDeviceId;
    if (engine_ != nullptr) return midierr::kAllocated;
    std::unique_ptr<SynthEngine> engine = std::move(prepared_);
    MidiResult result = std::exchange(preparedResult_, midierr::kOk);
    failureDetail_ = std::exchange(preparedDetail_, std::string());
    // A preparation that failed is reported once; the next open tries afresh.
    if (engine == nullptr && result == midierr::kOk) result = buildAndStart(engine, failureDetail_);
    if (result != midierr::kOk) return result;
    engine_ = engine.get();
    connection = std::move(engine);
    return midierr::kOk;
}

bool SynthOut::render(float* left, float* right, int frames) {
    return engine_ != nullptr && engine_->render(left, right, frames);
}

bool SynthOut::idle() const { return engine_ != nullptr && engine_->idle().idle(); }

long SynthOut::skippedFrames() const { return engine_ != nullptr ? engine_->idle().skippedFrames() : 0; }

long SynthOut::clearings() const { return engine_ != nullptr ? engine_->clearings() : 0; }

double SynthOut::sampleRate() const { return engine_ != nullptr ? engine_->rate() : 0; }

}  // namespace keyvora
