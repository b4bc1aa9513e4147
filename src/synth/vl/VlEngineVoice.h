// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The VL part's sounding state (VlEngine's Voice), for the VL engine's own file.

#include <stk/BiQuad.h>
#include <stk/OnePole.h>
#include <stk/PoleZero.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "synth/vl/VlEngine.h"

namespace keyvora {

/// The sounding state of the VL part: the chosen voice, its model, the held keys and the sound chain
/// after the model (scream, growl, breath noise, EQ). Only the audio thread touches it.
struct VlEngine::Voice {
    static constexpr double kLowestHz = 20.0;  // the lowest note a model plays (in the models' frequencies)
    static constexpr double kHighestHz = 0.45 * kVlModelRate;  // the highest any model is asked to play
    static constexpr int kControlFrames = 16;                  // the controls reach the model this often
    static constexpr double kBendSemitones = 2.0;  // the pitch bend's range either way until RPN 0 sets it
    static constexpr int kMostBendSemitones = 24;
    static constexpr double kFadeSeconds = 0.004;  // a new note fades the one still sounding out first
    // Volume, expression and pan glide to a new value this fast.
    static constexpr double kSmoothSeconds = 0.005;
    // A voice blown or bowed at its hardest (Pressure, breath controller, Breath all at the top) would go
    // past full scale: its level is ridden down at once to keep every peak at kCeiling, and comes back within
    // kLimitSeconds, so that the sound keeps its shape (a clipped brass wave would lose its edge).
    static constexpr double kCeiling = 0.95, kLimitSeconds = 0.1;

    // The most frames a voice renders and checks at a time (a whole period).
    static constexpr int kChunk = 4096;

    /// What each family needs to sound at the level of a SoundFont voice, how long its sound takes to die
    /// away after the key is released (a string is damped, a breath stops), and the delay, in samples, that
    /// its reed, jet or string filter adds to the loop beyond what the model allows for (it plays flat by
    /// that much, more so the higher the note).
    struct FamilySetting {
        double gain;
        double releaseSeconds;
        double loopDelay;
    };
    static constexpr std::array<FamilySetting, kVlFamilyCount> kFamilies = {{
        {0.35, 0.10, 1.2},  // Saxophone
        {1.0, 0.10, 0.0},   // Clarinet
        {0.8, 0.10, -0.7},  // Flute
        {1.0, 0.10, 0.0},   // Bottle
        {0.3, 0.10, 0.0},   // Brass
        {1.0, 0.12, 0.0},   // Bowed
        {1.0, 0.25, 1.0},   // Plucked
        {2.5, 0.25, 1.0},   // Sitar
        {0.35, 0.10, 1.2},  // FreeReed
        {30.0, 0.25, 0.0},  // ModalBar
    }};

    /// How far each control moves the voice's own setting at its ends (slider at 0 or 127).
    static constexpr double kPressureRange = 0.45;    // breath pressure, a forte note being 0.85
    static constexpr double kBreathDriveRange = 0.6;  // breath controller, channel pressure, modulation wheel
    static constexpr double kToneRange = 0.8;
    static constexpr double kRegisterStep =
        0.5;  // Embouchure beyond this either way: brass lips change register
    static constexpr double kScreamRange = 0.6;
    static constexpr double kBreathRange = 0.6;
    static constexpr double kAttackSeconds = 0.04;  // Tonguing at 64; ×8 slower at 0, ÷8 faster at 127
    static constexpr double kAttackSpread = 8.0;
    static constexpr double kSpeakingSeconds = 0.15;  // how long a reed or jet takes to speak from rest
    static constexpr double kGrowlLowHz = 20.0, kGrowlHighHz = 70.0;
    static constexpr double kBreathNoiseHz = 2500.0;
    static constexpr double kEqQ = 1.2;
    static constexpr double kLowPressureDb =
        13.0;  // what Pressure at 0 takes off beyond the model's own response

    /// Where the note is: none; the previous note fading out before a new one starts; the new note's
    /// set-up running ahead of its sound; sounding (its attack, its hold or its release).
    enum class Phase : std::uint8_t { Idle, Fading, Priming, Playing };

    Voice(double sampleRate, VlModelSet made)
        : clock(sampleRate),
          rate(sampleRate),
          models(std::move(made)),
          smoothing(1.0 - std::exp(-1.0 / (kSmoothSeconds * sampleRate))),
          limitRelease(1.0 - std::exp(-1.0 / (kLimitSeconds * sampleRate))) {
        breathFilter.setResonance(clock.hz(kBreathNoiseHz), clock.perTick(0.92), true);
        dcBlock.setBlockZero(clock.perTick(0.995));
        jitter.setPole(clock.perTick(0.995));
        screamSmooth.setPole(clock.perTick(0.7));
        choose(vlVoice(112, 21));
        settle();
    }

    void choose(const VlVoiceSpec& chosen) {
        if (model != nullptr) silence();  // the new voice starts from rest
        spec = &chosen;
        model = models[static_cast<std::size_t>(chosen.family)].get();
        model->vibrato(spec->vibrato);
        shaped = false;
        updateEq();
    }

    /// Ends the sound at once: the model, every filter and smoother of the chain back at rest (the other
    /// models were cleared when the voice left them).
    void silence() {
        model->silence();
        notes.clear();
        phase = Phase::Idle;
        releasing = false;
        pendingKey = -1;
        env = envStep = 0;
        prerollLeft = 0;
        toneFilter.clear();
        screamSmooth.clear();
        jitter.clear();
        breathFilter.clear();
        eq.clear();
        dcBlock.clear();
        growlPhase = 0;
        limitGain = 1;
    }

    void reset() {
        silence();
        controls.reset();
        volume = 100;
        expression = 127;
        pan = 64;
        bend = 0;
        bendRange = kBendSemitones;
        rpn = kNoRpn;
        shaped = false;
        updateEq();
        settle();
    }

    bool sounding() const { return phase != Phase::Idle; }

    double amount(VlControl control) const { return controls.amount(control); }

    /// The model's frequency for a key with the bend, within what every model plays.
    double hz(int key) const {
        const double hz = clock.hz(440.0 * std::exp2((key - 69 + bend * bendRange) / 12.0));
        const double period = kVlModelRate / std::clamp(hz, kLowestHz * 1.1, 0.4 * kVlModelRate);
        return std::min(kVlModelRate / (period - kFamilies[family()].loopDelay), kHighestHz);
    }

    void noteOn(int key, int velocity) {
        const VlNoteStack::Change change = notes.press(key);
        if (change == VlNoteStack::Change::Slur && sounding() && !releasing) {
            if (phase == Phase::Fading) {
                pendingKey = key;
            } else {
                retune(key);
            }
            return;
        }
        if (phase == Phase::Fading) {
            pendingKey = key;  // the fade goes on; this note follows it
            pendingVelocity = velocity;
            return;
        }
        if (phase == Phase::Playing && env > 0) {
            // The previous note still sounds (its release): it fades out quickly, then the new one starts.
            phase = Phase::Fading;
            releasing = false;
            pendingKey = key;
            pendingVelocity = velocity;
            envStep = -1.0 / (kFadeSeconds * rate);
            return;
        }
        begin(key, velocity);
    }

    /// A new note: its model starts in the next render (see prime()), so that note-ons queued together
    /// cost no more than the last of them.
    void begin(int newKey, int velocity) {
        key = newKey;
        pendingKey = -1;
        velocityPressure = 0.45 + 0.4 * velocity / 127.0;
        releasing = false;
        env = envStep = 0;
        started = false;
        phase = Phase::Priming;
    }

    /// The model starts the note.
    void start() {
        started = true;
        updateControls();
        model->start(hz(key), pressure / 1.2);
        model->shape(tone);
        model->noise(model->blown() ? breath : 0.0);
        releasing = false;
        env = 0;
        countdown = 0;
        const double tonguing = amount(VlControl::Tonguing);
        envStep = 1.0 / (kAttackSeconds * std::pow(kAttackSpread, -tonguing) * rate);
        prerollLeft = 0;
        if (model->blown() && tonguing > 0) {
            // A hard tongue sets the reed or jet going at once: the model runs silently until it speaks
            // (see prime()), so that the note starts as fast as its envelope.
            model->breathe(pressure);
            prerollLeft = clock.ticks(kSpeakingSeconds * tonguing);
        }
    }

    /// Runs the new note's set-up within the budget of ticks; the note sounds once it is done.
    void prime(int& budget) {
        if (!started) start();
        const int filled = model->prime(budget);
        budget -= filled;
        if (budget <= 0) return;  // the model may have more to do
        const int steps = std::min(budget, prerollLeft);
        for (int i = 0; i < steps; ++i) model->tick();
        prerollLeft -= steps;
        budget -= steps;
        if (prerollLeft == 0) phase = Phase::Playing;
    }

    void noteOff(int key) {
        const VlNoteStack::Change change = notes.release(key);
        if (!sounding()) return;
        if (phase == Phase::Fading) {
            if (change == VlNoteStack::Change::Slur) pendingKey = notes.current();
            if (change == VlNoteStack::Change::Release) pendingKey = -1;  // nothing follows the fade
            return;
        }
        if (change == VlNoteStack::Change::Slur) {
            retune(notes.current());
        } else if (change == VlNoteStack::Change::Release) {
            release();
        }
    }

    /// The note ends as its key's release does (all notes off).
    void releaseAll() {
        notes.clear();
        if (phase == Phase::Fading) {
            pendingKey = -1;
        } else if (sounding()) {
            release();
        }
    }

    void release() {
        if (phase == Phase::Priming) {
            phase = Phase::Idle;  // released before it sounded; the next start clears the model
            return;
        }
        if (releasing) return;
        releasing = true;
        model->stop();
        envStep = -1.0 / (kFamilies[family()].releaseSeconds * rate);
    }

    void retune(int newKey) {
        key = newKey;
        if (sounding() && (phase != Phase::Priming || started)) model->retune(hz(key));
    }

    std::size_t family() const { return static_cast<std::size_t>(spec->family); }

    /// The controls' values as the model and the sound chain use them.
    void updateControls() {
        pressure = std::clamp(velocityPressure + kPressureRange * amount(VlControl::Pressure) +
                                  kBreathDriveRange * controls.breathDrive(),
                              0.0, 1.5);
        const double newTone = std::clamp(spec->tone + kToneRange * amount(VlControl::Embouchure), -1.0, 1.0);
        const double newDrive = std::clamp(spec->scream + kScreamRange * amount(VlControl::Scream), 0.0, 1.0);
        if (!shaped || newDrive != drive) model->overblow(newDrive);
        drive = newDrive;
        const double newBreath =
            std::clamp(spec->breath + kBreathRange * amount(VlControl::Breath), 0.0, 1.0);
        growl = std::clamp(amount(VlControl::Growl), 0.0, 1.0);
        if (!shaped || newTone != tone) {
            tone = newTone;
            model->shape(tone);
            // Strings and bars: the tone is the brightness of the sound (a one-pole low pass).
            toneFilter.setPole(clock.perTick(0.85 * (1.0 - tone) / 2.0));
        }
        const double embouchure = amount(VlControl::Embouchure);
        const int newStep = embouchure <= -kRegisterStep ? -1 : embouchure >= kRegisterStep ? 1 : 0;
        if (!shaped || newStep != step) {
            step = newStep;
            model->partial(step);
        }
        if (!shaped || newBreath != breath) {
            breath = newBreath;
            model->noise(model->blown() ? breath : 0.0);
        }
        shaped = true;
        const double level = pressure / 0.85;
        loudness = model->blown() ? std::sqrt(level) : level;
        // Below its middle the Pressure slider also takes the level down beyond what the model does, so
        // that at its bottom a voice barely speaks.
        const double low = std::min(amount(VlControl::Pressure), 0.0);
        softness = std::pow(10.0, kLowPressureDb * low / 20.0);
    }

    void updateEq() {
        const double gainDb = spec->eqDb * controls.eqDepth();
        const double a = std::pow(10.0, gainDb / 40.0);
        const double w = 2 * std::numbers::pi * std::min<double>(spec->eqHz, 0.45 * rate) / rate;
        const double alpha = std::sin(w) / (2 * kEqQ);
        const double a0 = 1 + alpha / a;
        eq.setCoefficients((1 + alpha * a) / a0, -2 * std::cos(w) / a0, (1 - alpha * a) / a0,
                           -2 * std::cos(w) / a0, (1 - alpha / a) / a0);
    }

    /// One control period: the breath that reaches the model, with growl and the scream's unrest.
    void control() {
        updateControls();
        const double unrest = 1.0 + 0.15 * drive * jitter.tick(0.3 * white.tick());
        const double growlBreath = 1.0 + 0.5 * growl * std::sin(growlPhase);
        model->breathe(std::min(env * 1.5, 1.0) * pressure * (1.0 + 0.3 * drive) * growlBreath * unrest);
    }

    /// The next sample of the note (phase Playing or Fading).
    double tick() {
        if (--countdown <= 0) {
            countdown = kControlFrames;
            control();
        }
        env += envStep;
        if (env >= 1.0) {
            env = 1.0;
            envStep = 0;
        } else if (env <= 0.0 && (releasing || phase == Phase::Fading)) {
            if (phase == Phase::Fading && pendingKey >= 0) {
                begin(pendingKey, pendingVelocity);
            } else {
                silence();
            }
            return 0.0;
        }
        double x = model->tick() * kFamilies[family()].gain;
        if (!model->blown()) x = toneFilter.tick(x);
        x *= loudness;
        if (drive > 0.0) {
            // Overblown: the upper partials are pushed up and the wave is driven into a soft limit, which
            // adds harmonics of its own; its peak stays where it was.
            x += 3.0 * drive * (x - screamSmooth.tick(x));
            const double k = 2.0 + 14.0 * drive;
            x = std::tanh(k * x) / std::tanh(k * 0.3) * 0.3;
        }
        x *= softness;
        if (growl > 0.0) {
            const double growlHz = kGrowlLowHz + (kGrowlHighHz - kGrowlLowHz) * growl;
            growlPhase += 2 * std::numbers::pi * growlHz / rate;
            if (growlPhase > 2 * std::numbers::pi) growlPhase -= 2 * std::numbers::pi;
            x *= 1.0 + 0.6 * growl * std::sin(growlPhase);
        }
        if (breath > 0.0) {
            x += breathFilter.tick(white.tick()) * breath * 0.3 * env * std::sqrt(pressure) * softness;
        }
        x = dcBlock.tick(eq.tick(x));
        return x * env;
    }

    /// The sample under kCeiling, the level ridden down as far as it needs (NaN passes, for the check).
    double limit(double x) {
        limitGain += (1.0 - limitGain) * limitRelease;
        const double size = std::abs(x);
        if (size * limitGain > kCeiling) limitGain = kCeiling / size;
        return x * limitGain;
    }

    /// The level and the pan's gains that volume, expression and pan ask for.
    void targets(double& level, double& left, double& right) const {
        level = (volume / 127.0) * (volume / 127.0) * (expression / 127.0) * (expression / 127.0);
        // Equal power away from the side turned to, which stays whole: 0 and 1 hard left, 64 the centre
        // (as loud as an unpanned part), 127 hard right.
        const double angle = std::numbers::pi / 2 * std::clamp((pan - 1) / 126.0, 0.0, 1.0);
        left = std::min(1.0, std::numbers::sqrt2 * std::cos(angle));
        right = std::min(1.0, std::numbers::sqrt2 * std::sin(angle));
    }

    /// The smoothed gains jump to their targets (nothing sounds, so nothing can click).
    void settle() { targets(levelNow, leftNow, rightNow); }

    /// A controller that sets the pitch bend's range (RPN 0 with data entry 6 and 38).
    void dataEntry(int controller, int value) {
        if (rpn != 0) return;
        const double cents = std::round((bendRange - std::floor(bendRange)) * 100.0);
        const double semitones = std::floor(bendRange);
        if (controller == 6) {
            bendRange = std::min(value, kMostBendSemitones) + cents / 100.0;
        } else {
            bendRange = std::min(semitones + std::min(value, 99) / 100.0, double{kMostBendSemitones});
        }
        retune(key);
    }

    static constexpr int kNoRpn = 0x3FFF;

    VlClock clock;
    const double rate;
    VlModelSet models;
    VlModel* model = nullptr;
    const VlVoiceSpec* spec = nullptr;
    VlControls controls;
    VlNoteStack notes;
    int volume = 100, expression = 127, pan = 64;
    double bend = 0;  // −1 to 1
    double bendRange = kBendSemitones;
    int rpn = kNoRpn;  // the registered parameter selected (MSB × 128 + LSB)
    int key = 69;
    // The note.
    Phase phase = Phase::Idle;
    bool releasing = false;
    bool started = false;  // the model has started the note being set up
    int pendingKey = -1, pendingVelocity = 0;
    int prerollLeft = 0;
    double velocityPressure = 0.85;
    double env = 0, envStep = 0;
    // The controls as last applied.
    bool shaped = false;
    double pressure = 0, tone = 0, drive = 0, breath = 0, growl = 0, loudness = 1, softness = 1;
    int step = 0;
    // The sound chain.
    int countdown = 0;
    double growlPhase = 0;
    VlNoise white;
    stk::OnePole jitter;
    stk::OnePole toneFilter;
    stk::OnePole screamSmooth;
    stk::BiQuad breathFilter, eq;
    stk::PoleZero dcBlock;
    // The output's gains as they glide to their targets.
    const double smoothing;
    double levelNow = 0, leftNow = 1, rightNow = 1;
    // The limit's gain on the voice.
    const double limitRelease;
    double limitGain = 1;
    std::array<float, kChunk> chunk{};
};

}  // namespace keyvora
