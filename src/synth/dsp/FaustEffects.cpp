// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/FaustEffects.h"

#include <faust/dsp/dsp.h>
#include <faust/gui/MapUI.h>
#include <faust/gui/meta.h>
#include <sys/mman.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "synth/dsp/FlushDenormals.h"

// The generated code's denormal guards are left out where FlushDenormals works.
#if defined(KEYVORA_FAUST_UNGUARDED)
static_assert(keyvora::kFlushesDenormals, "effect code without denormal guards needs flush-to-zero");
#endif

// The classes Faust generates from dsp/*.dsp at build time.
#include "KvAmplitude.h"
#include "KvAutoWah.h"
#include "KvChorusFlat.h"
#include "KvCrossDelay.h"
#include "KvDelayLcr.h"
#include "KvDelayLr.h"
#include "KvDrive.h"
#include "KvEcho.h"
#include "KvEqualiser.h"
#include "KvKaraoke.h"
#include "KvModulation.h"
#include "KvModulationFlat.h"
#include "KvPhaser5.h"
#include "KvPhaser6.h"
#include "KvReflections.h"
#include "KvRotary.h"
#include "KvThru.h"

namespace keyvora {

namespace {

using DspPointer = std::unique_ptr<::dsp, FaustEffect::Release>;

/// A generated DSP object in pages of its own, fresh from the system and so all zero: the silent state that
/// instanceClear() would write. Its delay lines (up to 2 MB a type) stay unmapped until the type is first
/// chosen (FaustEffect::prepare), so the types nobody chooses cost no memory.
template <typename Dsp>
DspPointer made(int sampleRate) {
    void* pages = mmap(nullptr, sizeof(Dsp), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    Dsp* dsp = new (pages) Dsp;  // default-initialised: only the virtual table is written
    // A family's tables (the LFOs' sine, the powers of two) are shared by all its instances and hold the
    // same values at any rate: they are filled once, so that a block made later (an audio export's) never
    // writes them while another thread's block reads them.
    static std::once_flag tablesFilled;
    std::call_once(tablesFilled, [sampleRate] { Dsp::classInit(sampleRate); });
    dsp->instanceConstants(sampleRate);
    dsp->instanceResetUserInterface();
    return DspPointer(dsp, FaustEffect::Release{sizeof(Dsp)});
}

DspPointer makeDsp(EffectFamily family, int sampleRate) {
    switch (family) {
        case EffectFamily::DelayLcr:
            return made<KvDelayLcr>(sampleRate);
        case EffectFamily::DelayLr:
            return made<KvDelayLr>(sampleRate);
        case EffectFamily::Echo:
            return made<KvEcho>(sampleRate);
        case EffectFamily::CrossDelay:
            return made<KvCrossDelay>(sampleRate);
        case EffectFamily::Karaoke:
            return made<KvKaraoke>(sampleRate);
        case EffectFamily::Reflections:
            return made<KvReflections>(sampleRate);
        case EffectFamily::Modulation:
            return made<KvModulation>(sampleRate);
        case EffectFamily::ModulationFlat:
            return made<KvModulationFlat>(sampleRate);
        case EffectFamily::ChorusFlat:
            return made<KvChorusFlat>(sampleRate);
        case EffectFamily::Rotary:
            return made<KvRotary>(sampleRate);
        case EffectFamily::Amplitude:
            return made<KvAmplitude>(sampleRate);
        case EffectFamily::Phaser6:
            return made<KvPhaser6>(sampleRate);
        case EffectFamily::Phaser5:
            return made<KvPhaser5>(sampleRate);
        case EffectFamily::Drive:
            return made<KvDrive>(sampleRate);
        case EffectFamily::Equaliser:
            return made<KvEqualiser>(sampleRate);
        case EffectFamily::AutoWah:
            return made<KvAutoWah>(sampleRate);
        case EffectFamily::Thru:
            return made<KvThru>(sampleRate);
    }
    throw std::logic_error("unknown effect family");
}

}  // namespace

struct FaustEffect::Entries : MapUI {};

FaustEffect::FaustEffect(EffectFamily family, int sampleRate)
    : dsp_(makeDsp(family, sampleRate)), entries_(std::make_unique<Entries>()) {
    dsp_->buildUserInterface(entries_.get());
}

FaustEffect::~FaustEffect() = default;

void FaustEffect::Release::operator()(::dsp* dsp) const {
    dsp->~dsp();
    munmap(static_cast<void*>(dsp), bytes);
}

void FaustEffect::set(const char* label, float value) {
    FAUSTFLOAT* zone = entries_->getParamZone(label);
    if (zone == nullptr) throw std::logic_error(std::string("effect setting without an entry: ") + label);
    *zone = value;
}

void FaustEffect::clear() { dsp_->instanceClear(); }

void FaustEffect::prepare() {
    std::call_once(prepared_, [this] { dsp_->instanceClear(); });
}

void FaustEffect::compute(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    // The generated code reads its inputs only.
    float* inputs[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outputs[2] = {outL, outR};
    const FlushDenormals flush;
    dsp_->compute(frames, inputs, outputs);
}

}  // namespace keyvora
