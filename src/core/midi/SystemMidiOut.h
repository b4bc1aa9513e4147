// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The port the program uses: the built-in synthesizer as device -1 ("MIDI Mapper") and the system's
// MIDI outputs (ALSA sequencer, JACK) as devices 0, 1, ...

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/midi/MidiOutPort.h"
#include "core/midi/OutputBackend.h"

namespace keyvora {

/// Pedals reset releases, in the order it sends them: sustain, sostenuto, soft.
inline constexpr std::array<std::uint8_t, 3> kReleasedPedals = {64, 66, 67};

/// The notes a device has been told to start and not yet to stop, learnt from the messages sent to it.
class SoundingNotes {
  public:
    /// Notes a message that went out: note-on with velocity > 0 starts, note-off or velocity 0 stops.
    void track(MessageBytes message);
    /// Hands each message reset sends to release, in order: note-offs for the sounding notes, then the
    /// pedals released on every channel.
    template <typename Release>
    void forEachRelease(Release&& release) const {
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            for (std::uint8_t key = 0; key < 128; ++key) {
                if (!sounding_[channel].test(key)) continue;
                const std::array<std::uint8_t, 3> noteOff{std::uint8_t(0x80 | channel), key, 0};
                release(MessageBytes(noteOff));
            }
        }
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            for (std::uint8_t pedal : kReleasedPedals) {
                const std::array<std::uint8_t, 3> pedalUp{std::uint8_t(0xB0 | channel), pedal, 0};
                release(MessageBytes(pedalUp));
            }
        }
    }
    void clear();

  private:
    std::array<std::bitset<128>, 16> sounding_{};
};

/// The program's output port over two backends: the built-in synthesizer (its device 0 is id -1) and the
/// system's MIDI outputs (ids 0, 1, ...). Keeps the handles and the sounding notes.
class SystemMidiOut : public MidiOutPort {
  public:
    /// `server` is the JACK server the backends share, when they reach JACK at all.
    SystemMidiOut(std::unique_ptr<OutputBackend> mapper, std::unique_ptr<OutputBackend> devices,
                  std::shared_ptr<OutputServer> server = nullptr);
    ~SystemMidiOut() override;

    void prepare() override;
    void prepareToOpen(int deviceId) override;
    int deviceCount() override;
    std::string productName(int deviceId) override;
    MidiResult open(DeviceHandle& handle, int deviceId) override;
    MidiResult close(DeviceHandle handle) override;
    MidiResult settle(DeviceHandle handle) override;
    /// Refuses a message that is not well formed (see wellFormedMessage) with kInvalidParam.
    MidiResult send(DeviceHandle handle, MessageBytes message) override;
    MidiResult reset(DeviceHandle handle) override;
    MidiResult prepareLong(DeviceHandle handle, MessageBytes message) override;
    MidiResult unprepareLong(DeviceHandle handle, MessageBytes message) override;
    /// The shared description, followed by the MIDI system's own words when the last failure had some.
    std::string errorText(MidiResult result) override;
    bool lost(DeviceHandle handle) override;
    void setLossListener(std::function<void()> listener) override;

  private:
    struct Session {
        int deviceId = 0;
        std::unique_ptr<OutputConnection> connection;  ///< null once its JACK server has gone
        SoundingNotes notes;
    };

    /// After the JACK server went away: closes every connection through it, then the server's own link,
    /// before anything asks JACK again.
    void dropLostConnections();
    Session* find(DeviceHandle handle);
    /// Remembers the result of a call and the backend's words about it, for errorText.
    MidiResult finish(MidiResult result, std::string detail = {});
    MidiResult deliver(Session& session, MessageBytes message);

    // Declared before the sessions so that every connection is closed before its backend goes.
    std::shared_ptr<OutputServer> server_;
    std::unique_ptr<OutputBackend> mapper_;
    std::unique_ptr<OutputBackend> devices_;
    std::map<DeviceHandle, Session> sessions_;
    DeviceHandle nextHandle_ = 1;
    MidiResult lastFailure_ = midierr::kOk;
    std::string lastFailureDetail_;
};

}  // namespace keyvora
