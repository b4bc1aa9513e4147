// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The self-centring pitch bend: whatever value the user leaves `Pitch` at, the bend glides back to the
// centre one step per tick of `Timer1`, and the slider follows.

#include "core/midi/modAPIMidi.h"
#include "core/performance/PlayState.h"

namespace keyvora {

class SoundValues;

/// What the glide needs of the window beyond the sound controls' values.
class GlideHost {
  public:
    virtual ~GlideHost() = default;
    /// `Timer1`, the glide's 1 ms timer.
    virtual bool timer1Enabled() const = 0;
    virtual void setTimer1Enabled(bool enabled) = 0;
    /// Lets pending window events run (keys and clicks during a glide).
    virtual void processPendingEvents() = 0;
};

/// The bend centre (8192 as a 14-bit value).
inline constexpr int kBendCentre = 64;

/// The pitch-bend glide's state machine. Idle: `Timer1` disabled, caption "Pitch Bend"; gliding:
/// `Timer1` enabled. The bend position is the glide's own.
class PitchGlide {
  public:
    PitchGlide(modAPIMidi& midi, const PlayState& play, SoundValues& view, GlideHost& host);

    /// `Pitch` changed. During a glide only the caption follows; idle at the centre the glide is off;
    /// idle away from the centre the sensitivity is set to 6 semitones and the glide starts.
    void Pitch_Change();
    /// One step towards the centre: send it, move the slider there, end at the centre, then let pending
    /// window events run.
    void Timer1_Timer();

    bool running() const;
    /// The bend being sent: it has meaning only while the glide runs.
    int position() const { return position_; }

  private:
    void stop();

    modAPIMidi& midi_;
    const PlayState& play_;
    SoundValues& view_;
    GlideHost& host_;
    int position_ = 0;  ///< the bend position, 0..127
};

}  // namespace keyvora
