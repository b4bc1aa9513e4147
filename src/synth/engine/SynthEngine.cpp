// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/engine/SynthEngine.h"

#include <fluidsynth.h>

#include <algorithm>

#include "synth/dsp/PeakLimiter.h"
#include "synth/engine/RenderIdle.h"
#include "synth/fluid/FluidLog.h"
#include "synth/fluid/FluidVoices.h"
#include "synth/vl/VlEngine.h"
#include "synth/xg/XgLayer.h"

namespace keyvora {

namespace {

// One forte note peaks near −10 dBFS; the limiter catches loud chords.
constexpr double kGain = 0.85;

}  // namespace

SynthEngine::SynthEngine() = default;

SynthEngine::~SynthEngine() {
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
}

MidiResult SynthEngine::load(const std::string& soundFont, double rate, std::string& detail) {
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
    fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    rate_ = rate;
    limiter_ =
        std::make_unique<PeakLimiter>(rate, PeakLimiter::kCeiling, PeakLimiter::kReleaseSeconds, &clears_);
    idle_ = std::make_unique<RenderIdle>(rate, fluid_synth_get_internal_bufsize(synth_));
    mixer_ = std::make_unique<XgMixer>(rate, &clears_);
    for (int part = 0; part < XgMixer::kParts; ++part) {
        partBuffers_[static_cast<std::size_t>(2 * part)] = mixer_->partLeft(part);
        partBuffers_[static_cast<std::size_t>(2 * part + 1)] = mixer_->partRight(part);
    }
    voices_ = std::make_unique<FluidVoices>(synth_, soundFontId);
    vl_ = std::make_unique<VlEngine>(rate);
    xg_ = std::make_unique<XgLayer>(*voices_, *mixer_);
    xg_->attachVl(vl_.get());
    xg_->reset();
    return midierr::kOk;
}

bool SynthEngine::receive(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    const std::uint8_t status = bytes[0];
    if (status > 0xF0 && status != 0xFF) return true;  // clock, song position and the like
    if (status == 0xF0 && (bytes.size() < 2 || bytes.back() != 0xF7)) return false;
    // Like a sound module, the synthesizer takes every well-formed message: a note-off for a note that has
    // already died away or a program the SoundFont lacks is not a failure.
    const bool taken = xg_->receive(bytes.data(), bytes.size());
    idle_->wake();
    return taken;
}

bool SynthEngine::render(float* left, float* right, int frames) {
    bool rendered = true;
    for (int done = 0; done < frames;) {
        const int stretch = std::min(XgMixer::kBlockFrames, frames - done);
        if (idle_->skip(stretch)) {
            std::fill(left + done, left + done + stretch, 0.0f);
            std::fill(right + done, right + done + stretch, 0.0f);
        } else if (!renderStretch(left + done, right + done, stretch)) {
            rendered = false;
        }
        done += stretch;
    }
    return rendered;
}

bool SynthEngine::renderStretch(float* left, float* right, int frames) {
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

long SynthEngine::clearings() const {
    return clears_.count() + (vl_ != nullptr ? static_cast<long>(vl_->clearings()) : 0);
}

}  // namespace keyvora
