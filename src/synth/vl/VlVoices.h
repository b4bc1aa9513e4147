// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The VL voices of the built-in synthesizer: which physical model plays each voice of the VL list and how
// it is set, the seven VL controls with the controllers that move them, and the held keys of a part that
// sounds one note at a time. Plain data and logic; the models themselves live with the synthesizer.

#include <array>
#include <cstdint>
#include <span>

namespace keyvora {

/// The bank select MSB that makes a part a VL part.
constexpr int kVlBankMsb = 81;

/// The physical model that sounds a VL voice.
enum class VlFamily : std::uint8_t {
    Saxophone,  ///< conical bore with a single reed
    Clarinet,   ///< cylindrical bore with a single reed
    Flute,      ///< air jet across a bore
    Bottle,     ///< air jet across a bottle's neck (a Helmholtz resonator)
    Brass,      ///< lips buzzing into a bore
    Bowed,      ///< bowed string
    Plucked,    ///< plucked string
    Sitar,      ///< plucked string with a buzzing bridge
    FreeReed,   ///< a reed swinging freely through its slot (harmonica, accordion)
    ModalBar,   ///< struck bar with a few modes of its own
    Count
};
constexpr std::size_t kVlFamilyCount = static_cast<std::size_t>(VlFamily::Count);

/// How one VL voice (bank LSB, program) is played. The shaping values are the centres that the sliders
/// move around: every slider at 64 plays the voice as this row sets it.
struct VlVoiceSpec {
    std::uint8_t program, bank;
    VlFamily family;
    float tone;     ///< −1 to 1: reed stiffness, lip tension, jet length, bow pressure or pick position
    float breath;   ///< 0 to 1: breath noise
    float scream;   ///< 0 to 1: overblowing; leads and synth voices are driven into it
    float eqHz;     ///< centre of the body resonance that VL Eq Depth deepens
    float eqDb;     ///< its gain, in dB, at VL Eq Depth 64 (negative: a notch)
    float vibrato;  ///< 0 to 1: depth of the player's vibrato
};

/// Every VL voice, ordered by program and bank.
std::span<const VlVoiceSpec> vlVoices();

/// The voice of bank LSB and program: the exact row, else the program's first row, else the nearest
/// program below (the alto saxophone when there is none).
const VlVoiceSpec& vlVoice(int bank, int program);

/// The six VL controls that a slider and a controller of their own move (VL Eq Depth has no controller).
enum class VlControl : std::uint8_t { Pressure, Embouchure, Tonguing, Scream, Breath, Growl, Count };
constexpr std::size_t kVlControlCount = static_cast<std::size_t>(VlControl::Count);

/// What a VL parameter change 09 00 pp sets: control k's depth at pp = 04 + 2k (the slider), the
/// controller number that moves it at pp = 03 + 2k (the VL list's set-up).
struct VlAddress {
    enum class Kind : std::uint8_t { None, Source, Depth } kind = Kind::None;
    VlControl control = VlControl::Pressure;
};
VlAddress vlAddress(int low);

/// The values of the VL controls and the controllers that drive the breath, as the VL part holds them.
class VlControls {
  public:
    VlControls() { reset(); }
    void reset();

    /// A parameter change 09 00 pp.
    void parameter(int low, int value);
    /// Parameter 08 00 71, the depth of the voice's filter and EQ (64 = as the voice sets it).
    void setEqDepth(int value) { eqDepth_ = value; }
    /// A controller: breath (2), modulation (1) and the controllers the set-up assigned; false when it is
    /// none of them.
    bool controller(int number, int value);
    void channelPressure(int value) { channelPressure_ = value; }

    /// −1 to 1: the slider's offset from 64 (−64 to 63 as −1 to ~1) plus its controller's value (0 to 1).
    double amount(VlControl control) const;
    /// 0 to 2: the VL Eq Depth as a multiple of the voice's own EQ gain.
    double eqDepth() const { return eqDepth_ / 64.0; }
    /// 0 to 1: the strongest of the breath controller, channel pressure and the modulation wheel.
    double breathDrive() const;

  private:
    std::array<int, kVlControlCount> depth_{};
    std::array<int, kVlControlCount> source_{};  // controller number, −1 for none
    std::array<int, kVlControlCount> sourceValue_{};
    int eqDepth_ = 64;
    int breath_ = 0, modulation_ = 0, channelPressure_ = 0;
};

/// The keys held on a VL part, newest last, for last-note priority.
class VlNoteStack {
  public:
    /// What the sounding note does after a key goes down or up.
    enum class Change : std::uint8_t {
        None,     ///< nothing: a key other than the sounding one was released
        Start,    ///< a new note with its attack
        Slur,     ///< the sounding note moves to current() without a new attack
        Release,  ///< the last key went up
    };

    Change press(int key);
    Change release(int key);
    void clear() { count_ = 0; }
    /// The key that sounds; −1 when none is held.
    int current() const { return count_ > 0 ? keys_[count_ - 1] : -1; }

  private:
    void remove(int key);

    static constexpr int kCapacity = 16;
    std::array<std::int8_t, kCapacity> keys_{};
    int count_ = 0;
};

/// What the XG layer hands a VL part. Calls come from the thread that sends MIDI; the receiver passes
/// them on to its audio thread.
class VlSynth {
  public:
    virtual ~VlSynth() = default;
    virtual void vlProgram(int bank, int program) = 0;
    virtual void vlNoteOn(int key, int velocity) = 0;
    virtual void vlNoteOff(int key) = 0;
    virtual void vlController(int controller, int value) = 0;
    virtual void vlChannelPressure(int value) = 0;
    virtual void vlPitchBend(int value) = 0;
    /// Parameter change 09 00 low.
    virtual void vlParameter(int low, int value) = 0;
    /// Parameter change 08 00 71.
    virtual void vlEqDepth(int value) = 0;
    /// Ends the note at once and forgets the held keys.
    virtual void vlSilence() = 0;
    /// XG System On: silence, and every VL control back to its start.
    virtual void vlReset() = 0;
};

}  // namespace keyvora
