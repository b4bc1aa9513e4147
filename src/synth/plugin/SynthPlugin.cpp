// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in library's one exported function.
#include "synth/plugin/SynthPlugin.h"

#include "synth/output/SynthAudioRenderer.h"

namespace keyvora {

namespace {

std::unique_ptr<OutputBackend> makeOutput(const SynthOut::Options& options, SynthOut::JackLink jack) {
    return std::make_unique<SynthOut>(options, std::move(jack));
}

std::unique_ptr<AudioRenderer> makeRenderer(const SynthOut::Options& options) {
    return std::make_unique<SynthAudioRenderer>(options);
}

// Filled by position, so the order must follow SynthPluginApi's fields; the version is the one
// this library was compiled with.
constexpr SynthPluginApi kApi{kSynthPluginVersion, &makeOutput, &makeRenderer};

}  // namespace

}  // namespace keyvora

// C linkage keeps the symbol unmangled, so its spelling must match kSynthPluginEntry; default
// visibility exports it even under -fvisibility=hidden.
extern "C" __attribute__((visibility("default"))) const keyvora::SynthPluginApi* keyvora_synth_plugin() {
    return &keyvora::kApi;
}
