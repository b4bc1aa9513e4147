// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer as a plug-in library of its own ("keyvora-synth.so"): FluidSynth, libsndfile,
// STK and the effect blocks are mapped only while the program plays or exports through it. The program
// and the library are built together, so what passes between them is plain C++.

#include <memory>

#include "core/export/AudioRenderer.h"
#include "synth/output/SynthOut.h"

namespace keyvora {

/// What the library offers: the live synthesizer and the audio export's renderer.
struct SynthPluginApi {
    int version;  ///< kSynthPluginVersion of the library's build
    /// The built-in synthesizer as an output backend; `jack` reaches the program's JACK server.
    std::unique_ptr<OutputBackend> (*makeOutput)(const SynthOut::Options& options, SynthOut::JackLink jack);
    /// The offline synthesizer and the WAV and FLAC writer of the audio export.
    std::unique_ptr<AudioRenderer> (*makeRenderer)(const SynthOut::Options& options);
};

/// Changes whenever SynthPluginApi or a type it passes changes.
inline constexpr int kSynthPluginVersion = 2;
/// The library's file name without ".so", and the name of its entry function.
inline constexpr const char* kSynthPluginName = "keyvora-synth";
inline constexpr const char* kSynthPluginEntry = "keyvora_synth_plugin";

/// The entry function's type: it returns the library's table, valid while the library is loaded.
using SynthPluginEntry = const SynthPluginApi* (*)();

}  // namespace keyvora
