// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the exports of a take share: the take and the sound it is played with, the texts, and the steps
// every export command begins with.

#include <QString>

#include "core/export/TakeMidiFile.h"
#include "core/midi/OutputState.h"
#include "core/performance/PlayState.h"
#include "core/recorder/Recorder.h"
#include "core/recorder/RecorderSheets.h"
#include "core/voices/ChosenVoice.h"

namespace keyvora {

class SoundModel;

/// Texts the exports show.
namespace export_text {
inline constexpr const char* kNothingToExport =
    "Nothing to export! To export, you must first record something by clicking on the 'Record' button or "
    "pressing F5.";
inline constexpr const char* kNothingToExportAsAudio =
    "Nothing to export! To export an audio file, you must first record something by clicking on the "
    "'Record' button or pressing F5.";
inline constexpr const char* kExportWhat = "Export what?";
inline constexpr const char* kExportMidiTitle = "Export as MIDI file...";
inline constexpr const char* kExportAudioTitle = "Export as audio file...";
inline constexpr const char* kMidiFileExported = "MIDI file exported successfully.";
inline constexpr const char* kAudioFileExported = "Audio file exported successfully.";
inline constexpr const char* kAudioExportCancelled = "Audio file export cancelled.";
inline constexpr const char* kExportFailed = "Error! Unable to export file";
}  // namespace export_text

/// The base of the export commands (MidiExport, AudioExport): the recorder's take, stopped and sorted as
/// a save leaves it, as an export reads it through the recorder's window.
class ExportCommand {
  public:
    /// What the take is exported with: the play state and sound panel F6 would play it with, the output's
    /// XG header and the voice the browser sent last.
    ExportCommand(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                  const SoundModel& sound, const OutputState& output, VoiceReading voice, RecorderUi& ui);

  protected:
    /// The start of an export command: with no take a box says so with `nothingText`; otherwise the
    /// recording and playback stop as for a save, and the save dialog of `kind` asks for the file. The
    /// name chosen; empty when there is no take or the dialog was cancelled.
    QString chooseTarget(const char* nothingText, FileDialogKind kind, const char* title);
    /// The messages that play the take with its sound (takeEvents).
    TakeEvents events() const;
    /// The take's sound as it stands.
    TakeSound sound() const;

    const RecorderSheets& sheets_;
    RecorderUi& ui_;

  private:
    Recorder& recorder_;
    const PlayState& play_;
    const SoundModel& sound_;
    const OutputState& output_;
    VoiceReading voice_;
};

}  // namespace keyvora
