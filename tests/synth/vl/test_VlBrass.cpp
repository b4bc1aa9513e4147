// SPDX-License-Identifier: GPL-3.0-or-later
// The brass voices of the VL list, rendered offline: the lips' tension (Embouchure) picks the register as
// a player's does, sounding the neighbouring partials of one harmonic series, and the voices of the
// category sound apart.

#include <gtest/gtest.h>

#include <iostream>

#include "synth/vl/VlSoundRig.h"

namespace keyvora::test {
namespace {

/// The sounding fundamental between hz / 1.6 and hz × 1.6: the shortest lag at which the sound repeats
/// (normalised autocorrelation over 0.1 s above 0.8, at a peak), refined to the strongest frequency
/// within ±25 cents of it.
double fundamental(const std::vector<float>& samples, double hz) {
    const auto shortest = static_cast<std::size_t>(kVlRate / (1.6 * hz));
    const auto longest = static_cast<std::size_t>(1.6 * kVlRate / hz);
    const std::size_t span = std::min(samples.size() - longest - 1, static_cast<std::size_t>(0.1 * kVlRate));
    const auto correlation = [&](std::size_t lag) {
        double sum = 0, a = 0, b = 0;
        for (std::size_t i = 0; i < span; ++i) {
            sum += samples[i] * samples[i + lag];
            a += samples[i] * samples[i];
            b += samples[i + lag] * samples[i + lag];
        }
        return sum / std::sqrt(a * b);
    };
    std::size_t lag = shortest;
    double here = correlation(lag), next = correlation(lag + 1);
    while (lag < longest && !(here > 0.8 && here >= next)) {
        ++lag;
        here = next;
        next = correlation(lag + 1);
    }
    const double rough = kVlRate / lag;
    return rough * std::exp2(pitchCents(samples, rough, kVlRate, 25) / 1200);
}

std::vector<float> heldNote(const std::string& voice, int key, std::vector<Bytes> before = {}) {
    VlRig rig(voiceNamed(voice));
    for (const Bytes& message : before) rig.send(message);
    rig.send(noteOn(key, 100));
    rig.play(0.9);
    return rig.slice(0.4, 0.9);
}

// Embouchure at its bottom drops the note to the partial below, at its top lifts it to the partial above:
// the three notes are consecutive partials n−1, n, n+1 of one series, spaced by its pedal note.
TEST(VlBrass, EmbouchureMovesTheNoteToTheNeighbouringPartials) {
    for (int key : {55, 62, 70}) {
        const double slack = fundamental(heldNote("Bras-Trumpet", key, {vl(kEmbouchure, 0)}), keyHz(key));
        const double middle = fundamental(heldNote("Bras-Trumpet", key), keyHz(key));
        const double tight = fundamental(heldNote("Bras-Trumpet", key, {vl(kEmbouchure, 127)}), keyHz(key));
        const double below = middle - slack, above = tight - middle;
        const double partial = middle / ((tight - slack) / 2);
        const auto cents = [&](double hz) { return 1200 * std::log2(hz / keyHz(key)); };
        std::cout << "key " << key << ": slack " << slack << " Hz (" << cents(slack) << " cents), middle "
                  << middle << " Hz (" << cents(middle) << "), tight " << tight << " Hz (" << cents(tight)
                  << "); spacing " << below << " / " << above << " Hz, partial " << partial << "\n";
        EXPECT_LE(std::abs(cents(middle)), 15) << key;
        EXPECT_LT(cents(slack), -150) << key << ": slack lips sound lower";
        EXPECT_GT(cents(tight), 150) << key << ": tight lips sound higher";
        EXPECT_NEAR(below, above, 0.03 * above) << key << ": not neighbouring partials of one series";
        EXPECT_NEAR(partial, std::round(partial), 0.1) << key << ": not a partial of the pedal note";
    }
}

// Moved while the note sounds, Embouchure takes the note to the same partials as when it is set before:
// the lips leave the note they held and settle on the new one, and come back.
TEST(VlBrass, EmbouchureMovedDuringANoteChangesItsRegister) {
    const int key = 62;
    VlRig rig(voiceNamed("Bras-Trumpet"));
    rig.send(noteOn(key, 100));
    rig.play(0.5);
    for (int embouchure : {127, 0, 64}) {
        rig.send(vl(kEmbouchure, embouchure));
        rig.play(0.5);
    }
    const struct {
        const char* what;
        double from;
        double hz;
    } segments[] = {
        {"tight", 0.75, fundamental(heldNote("Bras-Trumpet", key, {vl(kEmbouchure, 127)}), keyHz(key))},
        {"slack", 1.25, fundamental(heldNote("Bras-Trumpet", key, {vl(kEmbouchure, 0)}), keyHz(key))},
        {"back", 1.75, keyHz(key)},
    };
    for (const auto& segment : segments) {
        const double heard = fundamental(rig.slice(segment.from, segment.from + 0.25), keyHz(key));
        std::cout << segment.what << ": " << heard << " Hz, a note started so " << segment.hz << " Hz\n";
        EXPECT_NEAR(1200 * std::log2(heard / segment.hz), 0, 15) << segment.what;
    }
}

// A flugelhorn and a horn are mellower than a trumpet, and a muted trumpet loses the open one's body.
TEST(VlBrass, TheVoicesOfTheCategorySoundApart) {
    const double trumpet = centroid(heldNote("Bras-Trumpet", 60));
    const double flugelhorn = centroid(heldNote("Bras-FluglHr", 60));
    const double horn = centroid(heldNote("Bras-Horn", 60));
    const std::vector<float> open = heldNote("Bras-Trumpet", 67), muted = heldNote("Bras-MuteTp", 67);
    std::cout << "brightness: trumpet " << trumpet << " Hz, flugelhorn " << flugelhorn << " Hz, horn " << horn
              << " Hz; 1.8 kHz share open " << shareAbove(open, 1500) << ", muted " << shareAbove(muted, 1500)
              << "\n";
    EXPECT_LT(flugelhorn, 0.9 * trumpet);
    EXPECT_LT(horn, 0.9 * trumpet);
    EXPECT_LT(shareAbove(muted, 1500), 0.8 * shareAbove(open, 1500));
}

}  // namespace
}  // namespace keyvora::test
