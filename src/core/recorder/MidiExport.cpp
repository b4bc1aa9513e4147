/*
 * Runs the export in two steps: the menu handler turns away an empty take, stops the recorder and
 * asks for a name, then exportFile builds the whole file in memory before writing it. The
 * collaborators are held by reference, so they must outlive this object and are read as they stand
 * at export time. Cancelling the dialog writes nothing, but the recorder stays stopped.
 */
#include "core/recorder/MidiExport.h"

#include <QFileInfo>

#include "core/recorder/MidiFile.h"
#include "core/recorder/TakeMidiFile.h"

namespace keyvora {

using namespace export_text;

MidiExport::MidiExport(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                       const SoundModel& sound, const OutputState& output, VoiceReading voice, RecorderUi& ui,
                       DiskWrites disk)
    : recorder_(recorder),
      sheets_(sheets),
      play_(play),
      sound_(sound),
      output_(output),
      voice_(std::move(voice)),
      ui_(ui),
      disk_(std::move(disk)) {}

void MidiExport::mnuRecordingExportMidi_Click() {
    if (sheets_.RecSheetStart.empty()) {
        ui_.showBox(BoxIcon::Information, kNothingToExport, kExportWhat);
        return;
    }
    recorder_.stopForFile();
    const QString name = ui_.chooseFile(FileDialogKind::ExportMidi, kExportMidiTitle);
    if (name.isEmpty()) return;
    exportFile(withMidiFileExtension(name));
}

bool MidiExport::exportFile(const QString& path) {
    // Calling an empty std::function throws, so `voice_` is tested first.
    const TakeSound sound{play_, sound_, voice_ ? voice_() : std::nullopt, output_.SysExHeader};
    const std::string bytes = takeMidiFile(sheets_, sound, QFileInfo(path).completeBaseName().toStdString());
    return writeFileOrSay(ui_, disk_, path, bytes, kExportFailed, kMidiFileExported);
}

}  // namespace keyvora
