// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's MIDI outputs through RtMidi: the writable ports of the ALSA sequencer, then the MIDI input
// ports of a running JACK server.

#include <memory>
#include <string>
#include <vector>

#include "core/midi/OutputBackend.h"

namespace keyvora {

class JackProbe;

/// The system's MIDI output ports as devices 0, 1, ...: ALSA sequencer ports first, then JACK ports, each
/// in the order the MIDI system lists them. A device's name is the port's own "client:port" name.
class RtMidiOut : public OutputBackend {
  public:
    struct Options {
        std::string clientName = "Keyvora MIDI";       ///< our client in ALSA and JACK; its port is "out"
        std::string sequencerDevice = "/dev/snd/seq";  ///< the ALSA sequencer is asked only when this opens
    };

    RtMidiOut();
    /// `jack` is the program's JACK probe; a probe of its own when none is given.
    explicit RtMidiOut(Options options, std::shared_ptr<JackProbe> jack = nullptr);
    ~RtMidiOut() override;

    /// Starts the slow first steps with JACK on a thread of the probe's, which the listing waits for:
    /// connecting the probe, asking it once for the ports, and making our output's JACK client, which the
    /// first JACK device opened then takes.
    void prepare() override;
    /// Closes the client made ahead unless a JACK device took it.
    void dropPrepared() override;
    int deviceCount() override;
    std::string productName(int index) override;
    MidiResult open(int index, std::unique_ptr<OutputConnection>& connection) override;
    std::string failureDetail() const override { return failureDetail_; }

  private:
    enum class System { Alsa, Jack };
    struct Port {
        System system;
        std::string systemName;   ///< RtMidi's name of the port, to find it again when opening
        std::string productName;  ///< what the device menu shows
    };

    void listPorts(System system);
    MidiResult openPort(const Port& port, std::unique_ptr<OutputConnection>& connection);

    Options options_;
    std::shared_ptr<JackProbe> jack_;
    std::vector<Port> ports_;
    bool listed_ = false;
    std::string failureDetail_;
    // Our output's JACK client made ahead (see prepare()), until a connection takes it; closed with the
    // probe's client when the server goes away.
    struct Spare;
    std::unique_ptr<Spare> spare_;
    int spareCloser_ = 0;
};

/// The device name of an ALSA port from RtMidi's "client:port 20:0": without the address, at most 31 bytes.
std::string alsaProductName(const std::string& rtMidiName);

}  // namespace keyvora
