// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XG state of one part, and one table that says which message sets which of its values: the part
// parameter (08 cc address), the controller and the vibrato or sound parameter number (NRPN 01 nn), with
// the value each has after XG System On.

namespace keyvora {

/// The XG state of one part, as the tone generator holds it. A new part has every value of kXgPartFields
/// at its start.
struct XgPart {
    XgPart();

    int velocityDepth, velocityOffset;
    int pan;  // 0 = random
    int decay;
    int wheelAmplitude, wheelPitch, wheelFilter, wheelLfoAmp;
    int pitchInitial, pitchAttack, pitchRelease, pitchReleaseTime;
    int harmonic, release, attack, brightness;
    int vibratoRate, vibratoDepth, vibratoDelay;
    int modulation;
    int bankMsb, bankLsb;
    bool softPedal = false;  // controller 67 (the synthesizer has no soft pedal of its own)
    bool drum = false;       // the last program chosen was a drum kit (transpose leaves it alone)
    int nrpnMsb = 127, nrpnLsb = 127;
    bool nrpnSelected = false;  // data entry goes to the parameter number, not to a registered one
    bool vl = false;            // the last program chosen was a VL voice (bank MSB 81): a model plays it
};

inline constexpr int kNoSource = -1;

/// One value of a part: what sets it and where it starts.
struct XgPartField {
    int XgPart::*field;
    int start;       ///< after XG System On
    int address;     ///< the part parameter 08 cc address, or kNoSource
    int controller;  ///< the controller, or kNoSource
    int nrpn;        ///< the parameter number 01 nn, or kNoSource
    bool offsets;    ///< the value moves the part's generator offsets
};

/// Every value of a part that a message sets. The pan's messages also move the synthesizer's own pan, and
/// a controller's 0 pans hard left rather than at random (the XG layer does both).
inline constexpr XgPartField kXgPartFields[] = {
    {&XgPart::velocityDepth, 64, 0x0C, kNoSource, kNoSource, false},
    {&XgPart::velocityOffset, 64, 0x0D, kNoSource, kNoSource, false},
    {&XgPart::pan, 64, 0x0E, 10, kNoSource, false},
    {&XgPart::decay, 64, 0x1B, kNoSource, 0x64, true},
    {&XgPart::wheelAmplitude, 64, 0x1F, kNoSource, kNoSource, true},
    {&XgPart::wheelPitch, 10, 0x20, kNoSource, kNoSource, true},
    {&XgPart::wheelFilter, 0, 0x21, kNoSource, kNoSource, true},
    {&XgPart::wheelLfoAmp, 0, 0x22, kNoSource, kNoSource, true},
    {&XgPart::pitchInitial, 64, 0x69, kNoSource, kNoSource, true},
    {&XgPart::pitchAttack, 64, 0x6A, kNoSource, kNoSource, true},
    {&XgPart::pitchRelease, 64, 0x6B, kNoSource, kNoSource, true},
    {&XgPart::pitchReleaseTime, 64, 0x6C, kNoSource, kNoSource, true},
    {&XgPart::harmonic, 64, kNoSource, 71, 0x21, true},
    {&XgPart::release, 64, kNoSource, 72, 0x66, true},
    {&XgPart::attack, 64, kNoSource, 73, 0x63, true},
    {&XgPart::brightness, 64, kNoSource, 74, 0x20, true},
    {&XgPart::vibratoRate, 64, kNoSource, kNoSource, 0x08, true},
    {&XgPart::vibratoDepth, 64, kNoSource, kNoSource, 0x09, true},
    {&XgPart::vibratoDelay, 64, kNoSource, kNoSource, 0x0A, true},
    {&XgPart::modulation, 0, kNoSource, 1, kNoSource, true},
    {&XgPart::bankMsb, 0, kNoSource, 0, kNoSource, false},
    {&XgPart::bankLsb, 0, kNoSource, 32, kNoSource, false},
};

inline XgPart::XgPart() {
    for (const XgPartField& row : kXgPartFields) this->*row.field = row.start;
}

/// The row whose source (XgPartField::address, ::controller or ::nrpn) is `number`, or nullptr.
constexpr const XgPartField* xgPartField(int XgPartField::*source, int number) {
    for (const XgPartField& row : kXgPartFields) {
        if (row.*source == number) return &row;
    }
    return nullptr;
}

}  // namespace keyvora
