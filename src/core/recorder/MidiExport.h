#pragma once
// "&Export as MIDI File..." (F7): the take as a Standard MIDI File with the sound it is played with.

#include <QString>

#include "core/midi/OutputState.h"
#include "core/performance/PlayState.h"
#include "core/recorder/FileAccess.h"
#include "core/recorder/Recorder.h"
#include "core/recorder/RecorderSheets.h"
#include "core/voices/ChosenVoice.h"

namespace keyvora {

class SoundModel;

/// Texts the export shows.
namespace export_text {
inline constexpr const char* kNothingToExport =
    "Nothing to export! To export, you must first record something by clicking on the 'Record' button or "
    "pressing F5.";
inline constexpr const char* kExportWhat = "Export what?";
inline constexpr const char* kExportMidiTitle = "Export as MIDI file...";
inline constexpr const char* kMidiFileExported = "MIDI file exported successfully.";
inline constexpr const char* kExportFailed = "Error! Unable to export file";
}  // namespace export_text

/// Exports the recorder's take, stopped and sorted as a save leaves it, through the recorder's window.
class MidiExport {
  public:
    /// What the take is exported with: the play state and sound panel F6 would play it with, the output's
    /// XG header and the voice the browser sent last. `disk` carries the file's bytes to the disk.
    MidiExport(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
               const SoundModel& sound, const OutputState& output, VoiceReading voice, RecorderUi& ui,
               DiskWrites disk = systemDiskWrites());

    /// "&Export as MIDI File..." (F7): with no take a box says so; otherwise the recording and playback
    /// stop as for a save, and the take goes to the file chosen in the save dialog.
    void mnuRecordingExportMidi_Click();
    /// Writes the take's MIDI file to `path` (replaced as a whole, or left as it was when writing fails);
    /// false after an error box that names the file and the reason.
    bool exportFile(const QString& path);

  private:
    Recorder& recorder_;
    const RecorderSheets& sheets_;
    const PlayState& play_;
    const SoundModel& sound_;
    const OutputState& output_;
    VoiceReading voice_;
    RecorderUi& ui_;
    DiskWrites disk_;
};

}  // namespace keyvora
