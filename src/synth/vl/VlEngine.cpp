// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/vl/VlEngine.h"

#include <stk/Stk.h>

#include <algorithm>
#include <cmath>

#include "synth/vl/VlEngineVoice.h"

namespace keyvora {

namespace {

constexpr double kModelLowestHz = 12.0;  // what the models' delays are made for: a flute's bore overblows, so
                                         // it is half as long again as its note, and still fits at 20 Hz
// A new note's set-up (a bore or a string filled, a reed set speaking) runs ahead of its sound, at most
// this much a period, so that no period carries all of it.
constexpr int kPrimeTicks = 2048, kPrimeTicksPerFrame = 4;
// A voice's sample beyond this (24 dB above full scale), or one not finite, is a fault: the voice is
// cleared and gives silence for that block.
constexpr double kAbsurd = 16.0;

/// Prepares STK for the models: its rate is the whole process's and is set once, before any model
/// exists. STK's warnings would print from the audio thread: the models keep every setting within range
/// instead.
void prepareStk() {
    if (stk::Stk::sampleRate() != kVlModelRate) stk::Stk::setSampleRate(kVlModelRate);
    stk::Stk::showWarnings(false);
}

VlModelSet ownModels(double sampleRate) {
    prepareStk();
    return makeVlModels(kModelLowestHz, sampleRate);
}

}  // namespace

VlEngine::VlEngine(double sampleRate) : VlEngine(sampleRate, ownModels(sampleRate)) {}

VlEngine::VlEngine(double sampleRate, VlModelSet models) {
    prepareStk();
    voice_ = std::make_unique<Voice>(sampleRate, std::move(models));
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
            controller(event.a, event.b);
            break;
        case Event::Type::ChannelPressure:
            v.controls.channelPressure(event.a);
            break;
        case Event::Type::PitchBend:
            v.bend = (event.a - 8192) / 8192.0;
            v.retune(v.key);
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

void VlEngine::controller(int number, int value) {
    Voice& v = *voice_;
    switch (number) {
        case 7:
            v.volume = value;
            break;
        case 10:
            v.pan = value;
            break;
        case 11:
            v.expression = value;
            break;
        case 101:
            v.rpn = (value << 7) | (v.rpn & 0x7F);
            break;
        case 100:
            v.rpn = (v.rpn & ~0x7F) | value;
            break;
        case 99:
        case 98:
            v.rpn = Voice::kNoRpn;  // data entry now goes to a non-registered parameter
            break;
        case 6:
        case 38:
            v.dataEntry(number, value);
            break;
        case 120:
            v.silence();  // all sound off
            break;
        case 123:
        case 124:
        case 125:
        case 126:
        case 127:
            v.releaseAll();  // all notes off, and the mode messages that imply it
            break;
        case 121:
            v.controls.controller(2, 0);
            v.controls.controller(1, 0);
            v.controls.channelPressure(0);
            v.expression = 127;
            v.bend = 0;
            v.rpn = Voice::kNoRpn;
            v.retune(v.key);
            break;
        default:
            v.controls.controller(number, value);
            break;
    }
}

void VlEngine::process(float* left, float* right, int frames) {
    const bool wasSounding = voice_->sounding();
    std::size_t read = read_.load(std::memory_order_relaxed);
    const std::size_t written = written_.load(std::memory_order_acquire);
    for (; read != written; ++read) apply(queue_[read % kQueueSize]);
    read_.store(read, std::memory_order_release);

    Voice& v = *voice_;
    double levelTarget = 0, leftTarget = 0, rightTarget = 0;
    v.targets(levelTarget, leftTarget, rightTarget);
    if (!wasSounding || !v.sounding()) v.settle();  // a note from rest starts at the level asked for
    if (!v.sounding()) return;
    int budget = kPrimeTicks + kPrimeTicksPerFrame * frames;
    for (int done = 0; done < frames && v.sounding();) {
        const int count = std::min(frames - done, Voice::kChunk);
        int rendered = 0;
        bool fault = false;
        while (rendered < count) {
            if (v.phase == Voice::Phase::Priming) v.prime(budget);
            if (v.phase != Voice::Phase::Playing && v.phase != Voice::Phase::Fading) break;
            const double x = v.tick();
            fault = fault || !(std::abs(x) <= kAbsurd);  // true for NaN too
            v.chunk[static_cast<std::size_t>(rendered++)] = static_cast<float>(v.limit(x));
        }
        if (fault) {
            // The model broke: everything the voice holds is cleared, and the block stays silent.
            v.silence();
            clearings_.fetch_add(1, std::memory_order_relaxed);
            break;
        }
        std::fill(v.chunk.begin() + rendered, v.chunk.begin() + count, 0.0f);
        for (int i = 0; i < count; ++i) {
            v.levelNow += (levelTarget - v.levelNow) * v.smoothing;
            v.leftNow += (leftTarget - v.leftNow) * v.smoothing;
            v.rightNow += (rightTarget - v.rightNow) * v.smoothing;
            const double x = v.chunk[static_cast<std::size_t>(i)] * v.levelNow;
            left[done + i] += static_cast<float>(x * v.leftNow);
            right[done + i] += static_cast<float>(x * v.rightNow);
        }
        done += count;
    }
}

bool VlEngine::sounding() const { return voice_->sounding(); }

}  // namespace keyvora
