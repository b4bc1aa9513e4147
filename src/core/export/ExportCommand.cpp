// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/ExportCommand.h"

namespace keyvora {

// Gathers what an export reads and runs its opening steps; the sheets, play state, panel and
// output are held by reference and read afresh at each call, so they must outlive the command.
ExportCommand::ExportCommand(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                             const SoundModel& sound, const OutputState& output, VoiceReading voice,
                             RecorderUi& ui)
    : sheets_(sheets),
      ui_(ui),
      recorder_(recorder),
      play_(play),
      sound_(sound),
      output_(output),
      voice_(std::move(voice)) {}

QString ExportCommand::chooseTarget(const char* nothingText, FileDialogKind kind, const char* title) {
    if (sheets_.RecSheetStart.empty()) {
        ui_.showBox(BoxIcon::Information, nothingText, export_text::kExportWhat);
        return {};
    }
    // Stopping comes after the empty check, so a refused export leaves the recorder alone, and
    // before the dialog, because takeEvents needs sorted sheets.
    recorder_.stopForFile();
    return ui_.chooseFile(kind, title);
}

TakeEvents ExportCommand::events() const { return takeEvents(sheets_, sound()); }

TakeSound ExportCommand::sound() const {
    // Without a voice reader the set-up carries no bank select or program change.
    return {play_, sound_, voice_ ? voice_() : std::nullopt, output_.SysExHeader};
}

}  // namespace keyvora
