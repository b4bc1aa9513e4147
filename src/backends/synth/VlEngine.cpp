// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/synth/VlEngine.h"

#include <stk/BiQuad.h>
#include <stk/OnePole.h>
#include <stk/PoleZero.h>
#include <stk/Stk.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace keyvora {

namespace {

constexpr double kLowestHz = 20.0;      // the models' longest delays are made for this note
constexpr int kControlFrames = 16;      // the controls reach the model this often
constexpr double kBendSemitones = 2.0;  // the pitch bend's range either way

/// What each family needs to sound at the level of a SoundFont voice, how long its sound takes to die
/// away after the key is released (a string is damped, a breath stops), and the delay, in samples, that
/// its reed, jet or string filter adds to the loop beyond what the model allows for (it plays flat by
/// that much, more so the higher the note).
struct FamilySetting {
    double gain;
    double releaseSeconds;
    double loopDelay;
};
constexpr std::array<FamilySetting, kVlFamilyCount> kFamilies = {{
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
constexpr double kPressureRange = 0.45;    // breath pressure, a forte note being 0.85
constexpr double kBreathDriveRange = 0.6;  // breath controller, channel pressure, modulation wheel
constexpr double kToneRange = 0.8;
constexpr double kRegisterStep = 0.5;  // Embouchure beyond this either way: brass lips change register
constexpr double kScreamRange = 0.6;
constexpr double kBreathRange = 0.6;
constexpr double kAttackSeconds = 0.04;  // Tonguing at 64; ×8 slower at 0, ÷8 faster at 127
constexpr double kAttackSpread = 8.0;
constexpr double kSpeakingSeconds = 0.15;  // how long a reed or jet takes to speak from rest
constexpr double kGrowlLowHz = 20.0, kGrowlHighHz = 70.0;
constexpr double kBreathNoiseHz = 2500.0;
constexpr double kEqQ = 1.2;

}  // namespace

/// The sounding state of the VL part: the chosen voice, its model, the held keys and the sound chain
/// after the model (scream, growl, breath noise, EQ). Only the audio thread touches it.
struct VlEngine::Voice {
    explicit Voice(double sampleRate)
        : rate(sampleRate), toModel(kVlModelRate / sampleRate), models(makeVlModels(kLowestHz)) {
        breathFilter.setResonance(kBreathNoiseHz * toModel, 0.92, true);
        dcBlock.setBlockZero(0.995);
        choose(vlVoice(112, 21));
    }

    void choose(const VlVoiceSpec& chosen) {
        VlModel* next = models[static_cast<std::size_t>(chosen.family)].get();
        if (next != model && model != nullptr) silence();
        spec = &chosen;
        model = next;
        model->vibrato(spec->vibrato);
        shaped = false;
        updateEq();
    }

    void silence() {
        if (model != nullptr) model->silence();
        notes.clear();
        active = false;
        env = 0;
    }

    void reset() {
        silence();
        controls.reset();
        volume = 100;
        expression = 127;
        bend = 0;
        shaped = false;
        updateEq();
    }

    double amount(VlControl control) const { return controls.amount(control); }

    double hz(int key) const {
        const double hz = 440.0 * std::exp2((key - 69 + bend) / 12.0) * toModel;
        const double period = kVlModelRate / std::clamp(hz, kLowestHz * 1.1, 0.4 * kVlModelRate);
        return kVlModelRate / (period - kFamilies[family()].loopDelay);
    }

    void noteOn(int key, int velocity) {
        const VlNoteStack::Change change = notes.press(key);
        if (change == VlNoteStack::Change::Slur && active && !releasing) {
            retune(key);
            return;
        }
        this->key = key;
        velocityPressure = 0.45 + 0.4 * velocity / 127.0;
        updateControls();
        model->start(hz(key), pressure / 1.2);
        model->shape(tone);
        model->noise(model->blown() ? breath : 0.0);
        active = true;
        releasing = false;
        env = 0;
        const double tonguing = amount(VlControl::Tonguing);
        envStep = 1.0 / (kAttackSeconds * std::pow(kAttackSpread, -tonguing) * rate);
        if (model->blown() && tonguing > 0) {
            // A hard tongue sets the reed or jet going at once: the model is run silently until it
            // speaks, so that the note starts as fast as its envelope.
            model->breathe(pressure);
            const auto frames = static_cast<int>(kSpeakingSeconds * tonguing * rate);
            for (int i = 0; i < frames; ++i) model->tick();
        }
    }

    void noteOff(int key) {
        const VlNoteStack::Change change = notes.release(key);
        if (!active) return;
        if (change == VlNoteStack::Change::Slur) {
            retune(notes.current());
        } else if (change == VlNoteStack::Change::Release) {
            releasing = true;
            model->stop();
            envStep = -1.0 / (kFamilies[family()].releaseSeconds * rate);
        }
    }

    void retune(int newKey) {
        key = newKey;
        model->retune(hz(key));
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
            toneFilter.setPole(0.85 * (1.0 - tone) / 2.0);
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

    double tick() {
        if (--countdown <= 0) {
            countdown = kControlFrames;
            control();
        }
        env += envStep;
        if (env >= 1.0) {
            env = 1.0;
            envStep = 0;
        } else if (env <= 0.0 && releasing) {
            silence();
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
        if (growl > 0.0) {
            const double growlHz = kGrowlLowHz + (kGrowlHighHz - kGrowlLowHz) * growl;
            growlPhase += 2 * std::numbers::pi * growlHz / rate;
            if (growlPhase > 2 * std::numbers::pi) growlPhase -= 2 * std::numbers::pi;
            x *= 1.0 + 0.6 * growl * std::sin(growlPhase);
        }
        if (breath > 0.0) x += breathFilter.tick(white.tick()) * breath * 0.3 * env * std::sqrt(pressure);
        x = dcBlock.tick(eq.tick(x));
        return x * env;
    }

    const double rate, toModel;
    std::array<std::unique_ptr<VlModel>, kVlFamilyCount> models;
    VlModel* model = nullptr;
    const VlVoiceSpec* spec = nullptr;
    VlControls controls;
    VlNoteStack notes;
    int volume = 100, expression = 127;
    double bend = 0;
    int key = 69;
    // The note.
    bool active = false, releasing = false;
    double velocityPressure = 0.85;
    double env = 0, envStep = 0;
    // The controls as last applied.
    bool shaped = false;
    double pressure = 0, tone = 0, drive = 0, breath = 0, growl = 0, loudness = 1;
    int step = 0;
    // The sound chain.
    int countdown = 0;
    double growlPhase = 0;
    VlNoise white;
    stk::OnePole jitter{0.995};
    stk::OnePole toneFilter;
    stk::OnePole screamSmooth{0.7};
    stk::BiQuad breathFilter, eq;
    stk::PoleZero dcBlock;
};

VlEngine::VlEngine(double sampleRate) {
    // STK's rate is the whole process's; it is set once, before any model exists.
    if (stk::Stk::sampleRate() != kVlModelRate) stk::Stk::setSampleRate(kVlModelRate);
    voice_ = std::make_unique<Voice>(sampleRate);
}

VlEngine::~VlEngine() = default;

void VlEngine::push(Event event) {
    const std::size_t written = written_.load(std::memory_order_relaxed);
    if (written - read_.load(std::memory_order_acquire) >= kQueueSize) return;  // nobody renders
    queue_[written % kQueueSize] = event;
    written_.store(written + 1, std::memory_order_release);
}

void VlEngine::vlProgram(int bank, int program) { push({Event::Type::Program, bank, program}); }
void VlEngine::vlNoteOn(int key, int velocity) { push({Event::Type::NoteOn, key, velocity}); }
void VlEngine::vlNoteOff(int key) { push({Event::Type::NoteOff, key, 0}); }
void VlEngine::vlController(int controller, int value) { push({Event::Type::Controller, controller, value}); }
void VlEngine::vlChannelPressure(int value) { push({Event::Type::ChannelPressure, value, 0}); }
void VlEngine::vlPitchBend(int value) { push({Event::Type::PitchBend, value, 0}); }
void VlEngine::vlParameter(int low, int value) { push({Event::Type::Parameter, low, value}); }
void VlEngine::vlEqDepth(int value) { push({Event::Type::EqDepth, value, 0}); }
void VlEngine::vlSilence() { push({Event::Type::Silence, 0, 0}); }
void VlEngine::vlReset() { push({Event::Type::Reset, 0, 0}); }

void VlEngine::apply(const Event& event) {
    Voice& v = *voice_;
    switch (event.type) {
        case Event::Type::Program:
            v.choose(vlVoice(event.a, event.b));
            break;
        case Event::Type::NoteOn:
            v.noteOn(event.a, event.b);
            break;
        case Event::Type::NoteOff:
            v.noteOff(event.a);
            break;
        case Event::Type::Controller:
            if (event.a == 7) {
                v.volume = event.b;
            } else if (event.a == 11) {
                v.expression = event.b;
            } else if (event.a == 120 || event.a == 123) {
                v.silence();  // all sound off, all notes off
            } else if (event.a == 121) {
                v.controls.controller(2, 0);
                v.controls.controller(1, 0);
                v.controls.channelPressure(0);
                v.expression = 127;
                v.bend = 0;
            } else {
                v.controls.controller(event.a, event.b);
            }
            break;
        case Event::Type::ChannelPressure:
            v.controls.channelPressure(event.a);
            break;
        case Event::Type::PitchBend:
            v.bend = (event.a - 8192) / 8192.0 * kBendSemitones;
            if (v.active) v.model->retune(v.hz(v.key));
            break;
        case Event::Type::Parameter:
            v.controls.parameter(event.a, event.b);
            break;
        case Event::Type::EqDepth:
            v.controls.setEqDepth(event.a);
            v.updateEq();
            break;
        case Event::Type::Silence:
            v.silence();
            break;
        case Event::Type::Reset:
            v.reset();
            break;
    }
}

void VlEngine::process(float* left, float* right, int frames) {
    std::size_t read = read_.load(std::memory_order_relaxed);
    const std::size_t written = written_.load(std::memory_order_acquire);
    for (; read != written; ++read) apply(queue_[read % kQueueSize]);
    read_.store(read, std::memory_order_release);

    Voice& v = *voice_;
    if (!v.active) return;
    const double volume =
        (v.volume / 127.0) * (v.volume / 127.0) * (v.expression / 127.0) * (v.expression / 127.0);
    for (int i = 0; i < frames && v.active; ++i) {
        const auto sample = static_cast<float>(v.tick() * volume);
        left[i] += sample;
        right[i] += sample;
    }
}

bool VlEngine::sounding() const { return voice_->active; }

}  // namespace keyvora
