// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output service Keyvora talks to: list, open, send, reset, close.
// Every call returns a result code (0 = success) that errorText() describes in plain words.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace keyvora {

/// Result code of a MIDI output call; 0 is success.
using MidiResult = std::uint32_t;

/// Handle of an opened output device; 0 means "none".
using DeviceHandle = std::uint32_t;

/// Device id of the built-in synthesizer, listed as "MIDI Mapper".
inline constexpr int kMidiMapper = -1;

/// Result codes shared by every backend.
namespace midierr {
inline constexpr MidiResult kOk = 0;
inline constexpr MidiResult kError = 1;          // unspecified failure
inline constexpr MidiResult kBadDeviceId = 2;    // no device with that id
inline constexpr MidiResult kAllocated = 4;      // device already in use
inline constexpr MidiResult kInvalidHandle = 5;  // no device open on that handle
inline constexpr MidiResult kNoDriver = 6;       // the MIDI system is not there
inline constexpr MidiResult kNoMemory = 7;
inline constexpr MidiResult kInvalidParam = 11;
inline constexpr MidiResult kUnprepared = 64;      // header not prepared
inline constexpr MidiResult kStillPlaying = 65;    // header still in use
inline constexpr MidiResult kNoSoundFont = 100;    // built-in synthesizer: no SoundFont found
inline constexpr MidiResult kNoAudioOutput = 101;  // built-in synthesizer: no audio output could be opened
inline constexpr MidiResult kSynthFailed = 102;    // built-in synthesizer could not be created
}  // namespace midierr

/// Plain-words description of a result code, as the error box shows it.
std::string describeMidiResult(MidiResult result);

/// Unpacks a short message into its status and data bytes: three bytes for note, key pressure, control
/// change and pitch bend; two for program change and channel pressure; one to three for system messages
/// (F1 and F3 two, F2 three, the rest one). Empty when bits 0-7 hold no status byte, or hold F0 or F7,
/// which only long messages carry.
std::vector<std::uint8_t> unpackShortMessage(std::uint32_t packed);

/// A system-exclusive message handed to the port, with the fields the long-message steps use.
struct MidiHeader {
    const std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;
    std::uint32_t flags = 0;
    MidiHeader* next = nullptr;
    std::uintptr_t reserved = 0;
};

/// Header flags set by the port.
namespace midihdr {
inline constexpr std::uint32_t kDone = 0x1;
inline constexpr std::uint32_t kPrepared = 0x2;
inline constexpr std::uint32_t kInQueue = 0x4;
}  // namespace midihdr

/// The output service. Only the user-interface thread calls it.
class MidiOutPort {
  public:
    virtual ~MidiOutPort() = default;

    /// Number of output devices (ids 0 .. count-1); the built-in synthesizer (-1) is not counted.
    virtual int deviceCount() = 0;
    /// Product name of device id, at most 31 characters; empty for an unknown id.
    virtual std::string productName(int deviceId) = 0;
    /// Opens device id (kMidiMapper for the built-in synthesizer) and stores its handle.
    virtual MidiResult open(DeviceHandle& handle, int deviceId) = 0;
    virtual MidiResult close(DeviceHandle handle) = 0;
    /// Sends a packed short message: status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23.
    virtual MidiResult shortMessage(DeviceHandle handle, std::uint32_t packed) = 0;
    /// Silences every sounding note on all 16 channels and releases held pedals.
    /// The system port sends exactly: a note-off (8n kk 00) for each note it has started and not yet
    /// stopped, channels 0-15 and notes 0-127 in ascending order, then on every channel n = 0..15
    /// Bn 40 00, Bn 42 00, Bn 43 00 (sustain, sostenuto and soft pedal released).
    virtual MidiResult reset(DeviceHandle handle) = 0;
    virtual MidiResult prepareHeader(DeviceHandle handle, MidiHeader& header) = 0;
    virtual MidiResult longMessage(DeviceHandle handle, MidiHeader& header) = 0;
    virtual MidiResult unprepareHeader(DeviceHandle handle, MidiHeader& header) = 0;
    /// Description of a result code; backends may know more than the shared table.
    virtual std::string errorText(MidiResult result) { return describeMidiResult(result); }

    /// Gets the backends ready to list and open devices, ahead of the first listing (see
    /// OutputBackend::prepare).
    virtual void prepare() {}
    /// The device the program is about to open (start-up opens its preferred one): a backend that takes
    /// long to open makes it ready on a thread of its own, and the open may return before it is (see
    /// OutputBackend::prepareToOpen).
    virtual void prepareToOpen(int /*deviceId*/) {}
    /// Waits until the device open on handle is ready, and tells how its open ended: the messages sent
    /// meanwhile have reached it in order. A failed open closes the handle; errorText() then has its
    /// words.
    virtual MidiResult settle(DeviceHandle /*handle*/) { return midierr::kOk; }

    /// True when the device open on handle has gone away underneath (its JACK server stopped): it takes
    /// no more messages; closing it is still right.
    virtual bool lost(DeviceHandle /*handle*/) { return false; }
    /// Called, possibly on another thread, when an output may have gone away; lost() tells which.
    virtual void setLossListener(std::function<void()> /*listener*/) {}
};

}  // namespace keyvora
