// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/midi/MidiOutPort.h"

namespace keyvora {

// Turns a MIDI result code into one complete English sentence for the user. The text depends on
// the code alone and no state is kept, so it can be called at any time. SystemMidiOut::errorText
// builds on it, adding the backend's own words in brackets when the code equals the last
// remembered failure.
std::string describeMidiResult(MidiResult result) {
    switch (result) {
        case midierr::kOk:
            return "The operation completed successfully.";
        case midierr::kError:
            return "An unspecified error occurred in the MIDI output.";
        case midierr::kBadDeviceId:
            return "There is no MIDI output device with this number.";
        case midierr::kAllocated:
            return "The MIDI output device is already in use by another program.";
        case midierr::kInvalidHandle:
            return "No MIDI output device is open.";
        case midierr::kNoDriver:
            return "The MIDI system (ALSA sequencer or JACK) is not available.";
        case midierr::kNoMemory:
            return "There is not enough memory for the MIDI output.";
        case midierr::kInvalidParam:
            return "An invalid value was passed to the MIDI output.";
        case midierr::kNoSoundFont:
            // The two literals join into one string, so the space ending the first keeps the words
            // apart.
            return "The built-in synthesizer found no SoundFont. Install one, for example the package "
                   "fluid-soundfont-gm or timgm6mb-soundfont (files in /usr/share/sounds/sf2).";
        case midierr::kNoAudioOutput:
            return "The built-in synthesizer could not open an audio output (tried JACK, PulseAudio and "
                   "ALSA).";
        case midierr::kSynthFailed:
            return "The built-in synthesizer could not be started.";
        // Any other code still gives a usable text, with its number in it.
        default:
            return "Unknown MIDI error " + std::to_string(result) + ".";
    }
}

}  // namespace keyvora
