// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/synth/FaustEffects.h"

#include <faust/dsp/dsp.h>
#include <faust/gui/MapUI.h>
#include <faust/gui/meta.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>

// The classes Faust generates from dsp/*.dsp at build time.
#include "KvAmplitude.h"
#include "KvAutoWah.h"
#include "KvCrossDelay.h"
#include "KvDelayLcr.h"
#include "KvDelayLr.h"
#include "KvDrive.h"
#include "KvEcho.h"
#include "KvEqualiser.h"
#include "KvKaraoke.h"
#include "KvModulation.h"
#include "KvPhaser5.h"
#include "KvPhaser6.h"
#include "KvReflections.h"
#include "KvRotary.h"

namespace keyvora {

namespace {

std::unique_ptr<::dsp> makeDsp(EffectFamily family) {
    switch (family) {
        case EffectFamily::DelayLcr:
            return std::make_unique<KvDelayLcr>();
        case EffectFamily::DelayLr:
            return std::make_unique<KvDelayLr>();
        case EffectFamily::Echo:
            return std::make_unique<KvEcho>();
        case EffectFamily::CrossDelay:
            return std::make_unique<KvCrossDelay>();
        case EffectFamily::Karaoke:
            return std::make_unique<KvKaraoke>();
        case EffectFamily::Reflections:
            return std::make_unique<KvReflections>();
        case EffectFamily::Modulation:
            return std::make_unique<KvModulation>();
        case EffectFamily::Rotary:
            return std::make_unique<KvRotary>();
        case EffectFamily::Amplitude:
            return std::make_unique<KvAmplitude>();
        case EffectFamily::Phaser6:
            return std::make_unique<KvPhaser6>();
        case EffectFamily::Phaser5:
            return std::make_unique<KvPhaser5>();
        case EffectFamily::Drive:
            return std::make_unique<KvDrive>();
        case EffectFamily::Equaliser:
            return std::make_unique<KvEqualiser>();
        case EffectFamily::AutoWah:
            return std::make_unique<KvAutoWah>();
    }
    throw std::logic_error("unknown effect family");
}

}  // namespace

struct FaustEffect::Entries : MapUI {};

FaustEffect::FaustEffect(EffectFamily family, int sampleRate)
    : dsp_(makeDsp(family)), entries_(std::make_unique<Entries>()) {
    // A family's tables (the LFOs' sine, the powers of two) are shared by all its instances and hold the
    // same values at any rate: they are filled once, so that a block made later (an audio export's) never
    // writes them while another thread's block reads them.
    static std::array<std::once_flag, kEffectFamilyCount> tablesFilled;
    bool filled = false;
    std::call_once(tablesFilled[static_cast<std::size_t>(family)], [&] {
        dsp_->init(sampleRate);
        filled = true;
    });
    if (!filled) dsp_->instanceInit(sampleRate);
    dsp_->buildUserInterface(entries_.get());
}

FaustEffect::~FaustEffect() = default;

void FaustEffect::set(const char* label, float value) {
    FAUSTFLOAT* zone = entries_->getParamZone(label);
    if (zone == nullptr) throw std::logic_error(std::string("effect setting without an entry: ") + label);
    *zone = value;
}

void FaustEffect::clear() { dsp_->instanceClear(); }

void FaustEffect::compute(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    // The generated code reads its inputs only.
    float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputs[2] = {outL, outR};
    dsp_->compute(frames, inputs, outputs);
}

}  // namespace keyvora
