// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer played as a musician plays it, end to end under a JACK server of the test's
// own: the window started with --midi-in as the program starts it, on "MIDI Mapper", a JACK client that
// plays the controller into Keyvora's MIDI input, and a recorder at Keyvora:left and Keyvora:right.
// Everything is sent on the controller's channel 1 and passes the window's input path (the current
// channel, the keys and the chord list) to the synthesizer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/voices/VoiceList.h"
#include "support/AudioMeasure.h"
#include "support/JackAudioRecorder.h"
#include "support/JackMidiRecorder.h"
#include "support/JackMidiSender.h"
#include "support/JackPorts.h"
#include "support/JackTestServer.h"
#include "support/SoundShape.h"
#include "support/SystemWindow.h"

namespace keyvora {
namespace {

using test::MidiBytes;
using test::Sound;

double keyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

/// A voice as a controller chooses it: bank select MSB and LSB, then the program.
struct Voice {
    std::string name;
    int msb = 0, lsb = 0, program = 0;
};

const Voice kPiano{"Grand Piano", 0, 0, 0};

/// The largest magnitude in both channels; infinity when a sample is not finite.
double peak(const Sound& sound) {
    double top = 0;
    for (const std::vector<float>* channel : {&sound.left, &sound.right}) {
        for (float s : *channel) {
            if (!std::isfinite(s)) return INFINITY;
            top = std::max(top, double(std::abs(s)));
        }
    }
    return top;
}

/// The samples of both channels that are not finite.
std::size_t nonFinite(const Sound& sound) {
    const auto count = [](const std::vector<float>& channel) {
        return static_cast<std::size_t>(
            std::count_if(channel.begin(), channel.end(), [](float s) { return !std::isfinite(s); }));
    };
    return count(sound.left) + count(sound.right);
}

/// The pitch within ±200 cents of hz where the sound is strongest, in cents from hz: found in steps of
/// 2 cents, then of a quarter cent around the strongest.
double centsFrom(const std::vector<float>& samples, double hz, double rate) {
    const auto strongest = [&](double from, double to, double step) {
        double best = from, bestPower = -1;
        for (double cents = from; cents <= to + 1e-9; cents += step) {
            const double power = test::powerAt(samples, hz * std::exp2(cents / 1200), rate);
            if (power > bestPower) {
                bestPower = power;
                best = cents;
            }
        }
        return best;
    };
    const double coarse = strongest(-200, 200, 2);
    return strongest(coarse - 2, coarse + 2, 0.25);
}

class SynthInputJackTest : public ::testing::Test {
  protected:
    /// rate: the JACK server's sample rate.
    explicit SynthInputJackTest(int rate = 48000) : server(rate) {}

    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(dataFolder.isValid());
        keystationClient = std::make_unique<test::JackMidiSender>("Keystation Test");
        ASSERT_TRUE(keystation().ok());
        midi = createSystemMidi({KEYVORA_TEST_PLUGIN_DIR});
        load();
    }

    /// Starts the window as `keyvora --midi-in Keystation` would: with no Yamaha port on the server it
    /// opens the built-in synthesizer. Returns once the load's reset has reached the synthesizer.
    void load() {
        form =
            test::startSystemWindow(midi, dataFolder.path(), boxes, {"keyvora", "--midi-in", "Keystation"});
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_EQ(form->view().state.CurrentDeviceId, kMidiMapper) << "the built-in synthesizer is open";
        ASSERT_EQ(form->view().performance.midiInput->chosen(), "Keystation Test:midi_out");

        ASSERT_EQ(test::jackPortsOnceConnected("^Keyvora:", 2, 5000).names,
                  (std::vector<std::string>{"Keyvora:left", "Keyvora:right"}));
        recorder = std::make_unique<test::JackAudioRecorder>("keyvora-test-listener");
        ASSERT_TRUE(recorder->ok());
        ASSERT_TRUE(recorder->connect("Keyvora:left", "Keyvora:right"));
        // The load's reset (pedals, XG System On, the sliders, bank and program) went to the synthesizer
        // before the load returned; a few cycles later it has been applied, and nothing sounds.
        const Sound rest = listen(0.1);
        ASSERT_EQ(nonFinite(rest), 0u);
        ASSERT_LT(peak(rest), 1e-4) << "the synthesizer is silent after the load";
    }

    /// Plays a message on the controller; it reaches the window's input with the next cycles.
    void play(const MidiBytes& message) { keystation().send(message); }
    void choose(const Voice& voice) {
        play({0xB0, 0x00, std::uint8_t(voice.msb)});
        play({0xB0, 0x20, std::uint8_t(voice.lsb)});
        play({0xC0, std::uint8_t(voice.program)});
    }

    /// What the synthesizer plays for the next seconds, the window answering its input meanwhile.
    Sound listen(double seconds) {
        Sound sound;
        sound.rate = recorder->sampleRate();
        const auto frames = static_cast<std::size_t>(seconds * sound.rate);
        std::vector<float> left, right;
        while (sound.left.size() < frames) {
            QCoreApplication::processEvents();
            const std::size_t chunk = std::min<std::size_t>(256, frames - sound.left.size());
            if (!recorder->record(chunk, left, right)) {
                ADD_FAILURE() << "the server stopped playing";
                break;
            }
            sound.left.insert(sound.left.end(), left.begin(), left.end());
            sound.right.insert(sound.right.end(), right.begin(), right.end());
        }
        return sound;
    }
    /// Drops what was played so far: the next listen() starts with what is played from now on.
    void startListening() {
        QCoreApplication::processEvents();
        recorder->discard();
    }
    /// A note held for `hold` seconds and then released: everything from the key press until `after`
    /// seconds past the release.
    Sound note(int key, int velocity, double hold, double after) {
        startListening();
        play({0x90, std::uint8_t(key), std::uint8_t(velocity)});
        Sound sound = listen(hold);
        play({0x80, std::uint8_t(key), 0x00});
        const Sound tail = listen(after);
        sound.left.insert(sound.left.end(), tail.left.begin(), tail.left.end());
        sound.right.insert(sound.right.end(), tail.right.begin(), tail.right.end());
        return sound;
    }
    /// The level of a piano middle C held for 0.3 s, from its first 50 ms on.
    double pianoLevel() {
        choose(kPiano);
        const Sound piano = note(60, 100, 0.3, 0.05);
        EXPECT_EQ(nonFinite(piano), 0u);
        EXPECT_LE(peak(piano), 1.0);
        return piano.level(0.05, 0.3);
    }

    test::JackTestServer server;  // declared first: stopped after every client has gone
    QTemporaryDir dataFolder;
    std::unique_ptr<test::JackMidiSender> keystationClient;
    test::JackMidiSender& keystation() { return *keystationClient; }
    SystemMidi midi;
    std::vector<std::string> boxes;
    std::unique_ptr<Form1> form;  // declared after the port and sources it uses
    std::unique_ptr<test::JackAudioRecorder> recorder;
};

/// Notes of VL voices and what they must leave behind.
struct ExtremeKeys {
    Voice voice;
    std::vector<int> keys;
    double hold;  ///< seconds each key is held
};

TEST_F(SynthInputJackTest, ExtremeKeysOfVlVoicesStayFiniteWithinFullScaleAndThePianoPlaysOn) {
    const double fresh = pianoLevel();
    ASSERT_GT(fresh, 1e-3) << "a piano note sounds";

    // The high brass keys that once broke the synthesizer, held long enough to run away; then the
    // lowest and highest key of the first voice of every category of the program's VL list.
    std::vector<ExtremeKeys> cases{{{"Bras-Trumpet", 81, 112, 56}, {121, 122, 123, 124, 125, 126, 127}, 0.8}};
    const QList<VoiceRow> vl = readVoiceList(QDir(dataFolder.path()).filePath("VL.TXT"));
    std::set<QString> categories;
    for (const VoiceRow& row : vl) {
        const QString category = row.name.section('-', 0, 0);
        if (!categories.insert(category).second) continue;
        cases.push_back({{row.name.trimmed().toStdString(), 81, row.bank, row.program}, {0, 127}, 0.25});
    }
    ASSERT_EQ(categories.size(), 12u) << "the VL list's categories: Org, Gtr, Bass, Str, Bras, Reed, Pipe, "
                                         "Lead, Synt, Ethn, Perc, Eff";

    for (const ExtremeKeys& c : cases) {
        SCOPED_TRACE(c.voice.name);
        choose(c.voice);
        double loudest = 0;
        for (int key : c.keys) {
            SCOPED_TRACE("key " + std::to_string(key));
            const Sound sound = note(key, 127, c.hold, 0.1);
            EXPECT_EQ(nonFinite(sound), 0u);
            EXPECT_LE(peak(sound), 1.0);
            loudest = std::max(loudest, peak(sound));
            std::printf("%-14s key %3d: peak %.3f (%.1f dBFS)\n", c.voice.name.c_str(), key, peak(sound),
                        20 * std::log10(peak(sound) + 1e-12));
        }
        EXPECT_GT(loudest, 1e-3) << "the voice's notes reach the synthesizer";
        const double after = pianoLevel();
        std::printf("%-14s piano after: %.4f (fresh %.4f, %.1f dB)\n", c.voice.name.c_str(), after, fresh,
                    20 * std::log10(after / fresh));
        EXPECT_GT(after, 0.5 * fresh) << "a piano note after them sounds as a fresh one does";
    }
}

TEST_F(SynthInputJackTest, Panpot127MovesACentredPianoNoteToTheRight) {
    choose(kPiano);
    const auto rightOverLeft = [this](int panpot) {
        play({0xB0, 0x0A, std::uint8_t(panpot)});
        const Sound sound = note(60, 100, 0.5, 0.5);  // its tail fades before the next
        EXPECT_EQ(nonFinite(sound), 0u);
        const double left = test::rms(sound.slice(0.05, 0.5, 0)),
                     right = test::rms(sound.slice(0.05, 0.5, 1));
        EXPECT_GT(left + right, 1e-3) << "the piano sounds at Panpot " << panpot;
        return right / left;
    };
    const double centred = rightOverLeft(64);
    const double moved = rightOverLeft(127);
    std::printf("right/left: Panpot 64 %.3f, Panpot 127 %.3f\n", centred, moved);
    EXPECT_GE(moved, 2.0);
}

class SynthInputJack44100Test : public SynthInputJackTest {
  protected:
    SynthInputJack44100Test() : SynthInputJackTest(44100) {}
};

TEST_F(SynthInputJack44100Test, AVlViolinAndASoundFontFlutePlayTheirKeysInTune) {
    ASSERT_EQ(recorder->sampleRate(), 44100);
    play({0xB0, 0x5B, 0x00});  // no reverb: the voice alone
    struct Tuned {
        Voice voice;
        int key;
    };
    for (const Tuned& c : {Tuned{{"VL violin", 81, 112, 40}, 60}, Tuned{{"SoundFont flute", 0, 0, 73}, 72}}) {
        SCOPED_TRACE(c.voice.name);
        choose(c.voice);
        const Sound sound = note(c.key, 100, 1.2, 0.05);
        const std::vector<float> held = sound.mono(0.4, 1.2);
        ASSERT_GT(test::rms(held), 1e-3) << "it sounds";
        const double cents = centsFrom(held, keyHz(c.key), sound.rate);
        std::printf("%s key %d: %+.1f cents\n", c.voice.name.c_str(), c.key, cents);
        EXPECT_LE(std::abs(cents), 15);
    }
}

}  // namespace
}  // namespace keyvora
