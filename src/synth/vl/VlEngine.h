// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The VL part of the built-in synthesizer: a monophonic physical model, shaped by the seven VL controls,
// that plays the notes of a part whose bank MSB is 81.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "synth/vl/VlModels.h"
#include "synth/vl/VlVoices.h"

namespace keyvora {

/// Plays the VL part. The XG layer calls it from the thread that sends MIDI; each call becomes an event
/// in a fixed queue that the audio thread reads at the start of each process(). Every model is made by
/// the constructor; process() neither allocates, locks nor waits.
class VlEngine final : public VlSynth {
  public:
    explicit VlEngine(double sampleRate);
    /// The VL part playing the given models (one per family, made for notes down to 12 Hz and ticked at
    /// sampleRate) instead of its own.
    VlEngine(double sampleRate, VlModelSet models);
    ~VlEngine() override;
    VlEngine(const VlEngine&) = delete;
    VlEngine& operator=(const VlEngine&) = delete;

    void vlProgram(int bank, int program) override;
    void vlNoteOn(int key, int velocity) override;
    void vlNoteOff(int key) override;
    void vlController(int controller, int value) override;
    void vlChannelPressure(int value) override;
    void vlPitchBend(int value) override;
    void vlParameter(int low, int value) override;
    void vlEqDepth(int value) override;
    void vlSilence() override;
    void vlReset() override;

    /// Adds the VL part's sound to frames of both channels (the audio thread).
    void process(float* left, float* right, int frames);
    /// True while a note or its release sounds (the audio thread, after process()).
    bool sounding() const;
    /// How many times a voice that broke (a sample not finite, or far beyond full scale) was cleared.
    std::uint64_t clearings() const { return clearings_.load(std::memory_order_relaxed); }

  private:
    struct Event {
        enum class Type : std::uint8_t {
            Program,
            NoteOn,
            NoteOff,
            Controller,
            ChannelPressure,
            PitchBend,
            Parameter,
            EqDepth,
            Silence,
            Reset
        } type;
        int a = 0, b = 0;
    };
    struct Voice;  // the sounding state, touched only by the audio thread

    void push(Event event);
    void apply(const Event& event);
    void controller(int number, int value);

    static constexpr std::size_t kQueueSize = 4096;
    std::array<Event, kQueueSize> queue_{};
    std::atomic<std::size_t> written_{0}, read_{0};
    std::unique_ptr<Voice> voice_;
    std::atomic<std::uint64_t> clearings_{0};
};

}  // namespace keyvora
