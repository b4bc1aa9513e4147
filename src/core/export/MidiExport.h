// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "&Export as MIDI File..." (F7): the take as a Standard MIDI File with the sound it is played with.

#include <QString>

#include "core/export/ExportCommand.h"
#include "core/recorder/FileAccess.h"

namespace keyvora {

/// Exports the recorder's take, stopped and sorted as a save leaves it, through the recorder's window.
class MidiExport : public ExportCommand {
  public:
    /// What the take is exported with (see ExportCommand). `disk` carries the file's bytes to the disk.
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
    DiskWrites disk_;
};

}  // namespace keyvora
