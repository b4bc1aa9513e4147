// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output service Keyvora talks to: list, open, send, reset, close.
// Every call returns a result code (0 = success) that errorText() describes in plain words.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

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
inline constexpr MidiResult kNoSoundFont = 100;    // built-in synthesizer: no SoundFont found
inline constexpr MidiResult kNoAudioOutput = 101;  // built-in synthesizer: no audio output could be opened
inline constexpr MidiResult kSynthFailed = 102;    // built-in synthesizer could not be created
}  // namespace midierr

/// Plain-words description of a result code, as the error box shows it.
std::string describeMidiResult(MidiResult result);

/// One complete message as it goes out, status byte first: a channel or system message of one to three
/// bytes, or a system-exclusive message F0 ... F7.
using MessageBytes = std::span<const std::uint8_t>;

/// Number of bytes a message with this status byte has: three for note, key pressure, control change and
/// pitch bend; two for program change and channel pressure; one to three for system messages (F1 and F3
/// two, F2 three, the rest one). 0 when the byte is no status byte, or is F0 or F7, which only
/// system-exclusive messages carry.
std::size_t shortMessageLength(std::uint8_t status);

/// True when message is one complete message: a status byte followed by exactly the data bytes its status
/// calls for, or F0 ... F7.
bool wellFormedMessage(MessageBytes message);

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
    /// Sends one complete message (see MessageBytes) as it is; the port keeps no pointer into it.
    virtual MidiResult send(DeviceHandle handle, MessageBytes message) = 0;
    /// Silences every sounding note on all 16 channels and releases held pedals.
    /// The system port sends exactly: a note-off (8n kk 00) for each note it has started and not yet
    /// stopped, channels 0-15 and notes 0-127 in ascending order, then on every channel n = 0..15
    /// Bn 40 00, Bn 42 00, Bn 43 00 (sustain, sostenuto and soft pedal released).
    virtual MidiResult reset(DeviceHandle handle) = 0;
    /// A system-exclusive message goes out in three steps: prepareLong, send, unprepareLong. Preparing
    /// checks that handle names an open device and that message is a complete system-exclusive message;
    /// unpreparing tells the port the caller is done with the bytes (the port never holds on to them, so
    /// it only checks the handle).
    virtual MidiResult prepareLong(DeviceHandle handle, MessageBytes message) = 0;
    virtual MidiResult unprepareLong(DeviceHandle handle, MessageBytes message) = 0;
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
