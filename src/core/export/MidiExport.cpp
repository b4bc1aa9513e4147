// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/MidiExport.h"

#include <QFileInfo>

#include "core/export/MidiFile.h"

namespace keyvora {

using namespace export_text;

// Turns the take into a MIDI file: the menu command gets a name through the shared opening steps,
// and exportFile, which does not stop the recorder itself, builds all the bytes in memory before
// any writing.
MidiExport::MidiExport(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                       const SoundModel& sound, const OutputState& output, VoiceReading voice, RecorderUi& ui,
                       DiskWrites disk)
    : ExportCommand(recorder, sheets, play, sound, output, std::move(voice), ui), disk_(std::move(disk)) {}

void MidiExport::mnuRecordingExportMidi_Click() {
    const QString name = chooseTarget(kNothingToExport, FileDialogKind::ExportMidi, kExportMidiTitle);
    // Tested before the extension is added, since an empty name would become ".mid" and be
    // written.
    if (name.isEmpty()) return;
    exportFile(withMidiFileExtension(name));
}

bool MidiExport::exportFile(const QString& path) {
    // The track is named after the file without its last suffix: "take.txt.mid" gives "take.txt".
    const std::string bytes =
        takeMidiFile(sheets_, sound(), QFileInfo(path).completeBaseName().toStdString());
    return writeFileOrSay(ui_, disk_, path, bytes, kExportFailed, kMidiFileExported);
}

}  // namespace keyvora
