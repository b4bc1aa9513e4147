// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in synthesizer behind "MIDI Mapper": its engine (synth/engine/SynthEngine.h) in this process,
// playing through JACK, PulseAudio (or PipeWire's PulseAudio service) or ALSA.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/midi/OutputBackend.h"
#include "core/midi/PreparedOpen.h"

namespace keyvora {

class SynthConnection;
class SynthEngine;

/// The built-in synthesizer as a backend with one device: its engine and the engine's audio output. Every
/// message goes to the engine's XG layer (synth/xg/XgLayer.h), which answers XG parameter changes, effect
/// types and controllers as a module would: bank select follows XG (MSB 127 selects a drum kit, LSB a
/// variation bank that falls back to bank 0), XG System On resets every part. Its output passes a limiter
/// that keeps loud chords from clipping.
class SynthOut : public OutputBackend {
  public:
    struct Options {
        std::string soundFontFolder = "/usr/share/sounds/sf2";  ///< searched with findSoundFont
        std::string soundFontFile;  ///< loaded instead of searching the folder, when set
        /// Taken when the folder holds none; empty: FluidSynth's own default SoundFont setting.
        std::string fallbackSoundFont;
        bool offline = false;  ///< no audio output: the sound is only made by render()
        /// FluidSynth's audio outputs, tried in this order; "jack" only while a JACK server runs.
        std::vector<std::string> audioDrivers = {"jack", "pulseaudio", "alsa"};
        /// Rate of render(), and of an audio output that takes the rate it is asked for (PulseAudio, ALSA);
        /// a JACK output runs at its server's.
        double sampleRate = 48000;
    };

    /// The program's JACK server as the synthesizer reaches it. An empty link never tries JACK.
    struct JackLink {
        /// Reaches the server before the audio output is chosen: true when a server runs and accepts the
        /// program.
        std::function<bool()> connect;
        /// The server's sample rate while connect() has reached it, else 0; never connects.
        std::function<double()> rate;
        explicit operator bool() const { return static_cast<bool>(connect); }
    };

    SynthOut() : SynthOut(Options{}) {}
    /// `jack` reaches the program's JACK server; without it the output never tries JACK.
    explicit SynthOut(Options options) : SynthOut(std::move(options), JackLink{}) {}
    SynthOut(Options options, JackLink jack);
    ~SynthOut() override;
    SynthOut(const SynthOut&) = delete;
    SynthOut& operator=(const SynthOut&) = delete;

    int deviceCount() override { return 1; }
    /// "MIDI Mapper", the name the device menu gives the built-in synthesizer.
    std::string productName(int index) override;
    /// Loads the SoundFont, makes the synthesizer, its effect blocks and VL models, and starts its audio
    /// output (silent until it is sent something): the open that follows only hands it over. Runs on any
    /// one thread, before open().
    void prepareToOpen(int index) override;
    /// Loads the SoundFont and starts the audio output, unless prepareToOpen() did; kNoSoundFont or
    /// kNoAudioOutput when it cannot.
    MidiResult open(int index, std::unique_ptr<OutputConnection>& connection) override;
    std::string failureDetail() const override { return failureDetail_; }

    /// Renders frames of stereo sound from the open offline synthesizer; false when there is none.
    bool render(float* left, float* right, int frames);
    /// True while the open synthesizer rests: nothing sounds, so its output is silence it does not render.
    bool idle() const;
    /// The frames the open synthesizer has written as silence without rendering them.
    long skippedFrames() const;
    /// How many times a stage of the open synthesizer (a part's sound, a VL voice, an effect block, the
    /// reverb, the limiter) found its output broken (not finite, or absurdly loud), cleared itself and gave
    /// silence.
    long clearings() const;
    /// The rate the open synthesizer runs at (its audio output's); 0 when none is open.
    double sampleRate() const;

  private:
    friend class SynthConnection;

    /// The synthesizer made, its SoundFont loaded; kOk or why it could not be.
    MidiResult build(std::unique_ptr<SynthConnection>& engine, double rate, std::string& detail);
    /// build(), then the audio output started (unless offline); kOk or why not, with no engine then.
    MidiResult buildAndStart(std::unique_ptr<SynthConnection>& engine, std::string& detail);

    Options options_;
    JackLink jack_;
    SynthConnection* engine_ = nullptr;  // the open synthesizer; it clears this when it closes
    std::string failureDetail_;
    PreparedOpen prepared_;  // what prepareToOpen() made, until open() takes it
};

/// The synthesizer's engine made at rate, with the SoundFont the options choose (as the live synthesizer
/// chooses it); kOk, or why not with the cause in detail and no engine.
MidiResult makeSynthEngine(const SynthOut::Options& options, double rate,
                           std::unique_ptr<SynthEngine>& engine, std::string& detail);

/// The SoundFont to load from folder: "FluidR3_GM.sf2", else the system's "default-GM.sf2", else the
/// first file ending in ".sf2" (any case) by name; else `fallback` when that file exists; empty when
/// there is none.
std::string findSoundFont(const std::string& folder, const std::string& fallback = {});

/// FluidSynth's own default SoundFont (its "synth.default-soundfont" setting); empty when it has none.
std::string fluidDefaultSoundFont();

}  // namespace keyvora
