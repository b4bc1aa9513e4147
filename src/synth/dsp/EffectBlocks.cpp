// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/dsp/EffectBlocks.h"

#include "synth/dsp/EffectEngine.h"

namespace keyvora {

EffectBlock::EffectBlock(std::unique_ptr<EffectEngine> engine) : engine_(std::move(engine)) {}
EffectBlock::~EffectBlock() = default;

void EffectBlock::setType(int type) { engine_->select(type); }

void EffectBlock::prepareType(int type) { engine_->prepare(type); }

void EffectBlock::process(const float* inL, const float* inR, float* outL, float* outR, int frames) {
    engine_->process(inL, inR, outL, outR, frames);
}

void EffectBlock::reset() { engine_->reset(); }

bool EffectBlock::silent() const { return engine_->silent(); }

VariationBlock::VariationBlock(double sampleRate, ClearCounter* clears)
    : EffectBlock(std::make_unique<EffectEngine>(variationTypes(), sampleRate, clears)) {}

ChorusBlock::ChorusBlock(double sampleRate, ClearCounter* clears)
    : EffectBlock(std::make_unique<EffectEngine>(chorusTypes(), sampleRate, clears)) {}

}  // namespace keyvora
