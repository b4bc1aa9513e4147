// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's MIDI sources through RtMidi: the readable ports of the ALSA sequencer, then the MIDI output
// ports of a running JACK server.

#include <memory>
#include <string>
#include <vector>

#include "core/input/MidiInputBackend.h"

namespace keyvora {

class JackProbe;

/// The sources as the "MIDI Input" menu lists them: ALSA ports by their "client:port" name without the
/// address, JACK ports by their full name, each in the order the MIDI system lists them; Keyvora's own
/// ports are left out.
class RtMidiInput : public MidiInputBackend {
  public:
    struct Options {
        std::string clientName = "Keyvora MIDI In";    ///< our client in ALSA and JACK; its port is "in"
        std::string sequencerDevice = "/dev/snd/seq";  ///< the ALSA sequencer is asked only when this opens
        int watchMs = 250;                             ///< how often an open source is looked for
    };

    /// `jack` is the program's JACK probe; a probe of its own when none is given.
    explicit RtMidiInput(Options options, std::shared_ptr<JackProbe> jack = nullptr);
    ~RtMidiInput() override;

    std::vector<std::string> sourceNames() override;
    MidiResult open(int index, MidiInputReceiver& receiver, std::function<void()> vanished,
                    std::unique_ptr<MidiInputConnection>& connection) override;
    std::string errorText(MidiResult result) override;

  private:
    enum class System { Alsa, Jack };
    struct Source {
        System system;
        std::string systemName;  ///< RtMidi's name of the port, to find it again
        std::string name;        ///< what the menu shows
    };

    void listSources(System system);

    Options options_;
    std::shared_ptr<JackProbe> jack_;
    std::vector<Source> sources_;
    std::string failureDetail_;
};

}  // namespace keyvora
