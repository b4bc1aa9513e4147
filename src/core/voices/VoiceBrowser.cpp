// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/voices/VoiceBrowser.h"

#include <QDir>
#include <QFile>
#include <array>

#include "core/midi/Controllers.h"
#include "core/performance/ChordListSwitch.h"
#include "core/sound/SoundModel.h"
#include "core/system/FocusHandBack.h"
#include "core/voices/ChosenVoice.h"

namespace keyvora {

namespace {

// Turns the choice of a voice list or row into MIDI messages and into state that a listener can
// show. VoiceOption_Click empties the rows, sends the list's bank MSB, refills the rows from the
// list's file and sends the first voice; ListView1_Click sends the clicked one. Both send through
// sendSelectedVoice, which relies on selected_ being -1 or a valid index into rows_. Each state
// change is stored before the listener is told.
struct ListFile {
    const char* name;  ///< as the start-up writes it
    int bankMsb;
};

// Entries stand in option-index order, since listFile looks them up by optionIndex.
constexpr std::array<ListFile, kVoiceLists.size()> kListFiles{{
    {"INS.TXT", kVoiceListBankMsb[0]},
    {"SFX.TXT", kVoiceListBankMsb[1]},
    {"DRUM.TXT", kVoiceListBankMsb[2]},
    {"VL.TXT", kVoiceListBankMsb[3]},
}};

constexpr const ListFile& listFile(VoiceListIndex list) { return kListFiles[optionIndex(list)]; }

}  // namespace

VoiceBrowser::VoiceBrowser(const PlayState& play, modAPIMidi& midi, SoundModel& sound, QString dataFolder,
                           MessageBoxFunction messageBox, ChordListSwitch& chords, FocusHandBack& focus)
    : play_(play),
      midi_(midi),
      sound_(sound),
      dataFolder_(std::move(dataFolder)),
      messageBox_(std::move(messageBox)),
      chords_(chords),
      focus_(focus) {}

void VoiceBrowser::setOtherListsEnabled(bool enabled) {
    for (VoiceListIndex list : {VoiceListIndex::Ins, VoiceListIndex::Fx, VoiceListIndex::Vl})
        enabled_[optionIndex(list)] = enabled;
    tell(&Listener::optionsEnabledChanged);
}

void VoiceBrowser::VoiceOption_Click(VoiceListIndex list) {
    // CurrentChannel counts from 0, so 0 is channel 1. On a refusal Ins is chosen before the box
    // opens, so the listener has already been told to leave the VL option.
    if (list == VoiceListIndex::Vl && play_.CurrentChannel != 0) {
        choose(VoiceListIndex::Ins);
        messageBox_(kVlOnlyOnChannel1);
        list = VoiceListIndex::Ins;
    }
    choose(list);
    rows_.clear();
    selected_ = -1;
    tell(&Listener::rowsChanged);
    // The MSB goes out before the LSB and program change that complete the voice selection. It is
    // sent even when the list then turns out empty.
    midi_.SendControlChange(midicc::kBankSelectMsb, listFile(list).bankMsb, play_.CurrentChannel);
    fillRows(list);
    sendSelectedVoice();

    if (list == VoiceListIndex::Vl) {
        for (const auto& [low, data] : kVlPartSetup) {
            ByteString message = midi_.sysExHeader();
            // The first pair of kVlPartSetup gives 09 00 03 15 F7 after the header; F7 ends the
            // SysEx message.
            message.insert(message.end(), {0x09, 0x00, low, data, 0xF7});
            midi_.SendSysEx(message);
        }
        sound_.enableVlSliders();
        chords_.selectSingleNote();
        chords_.setChordListEnabled(false);
    } else {
        sound_.disableVlSliders();
        // While the preset tune's toggle is down the chord list stays disabled; PresetTune enables
        // it again when the toggle comes up.
        if (!chords_.presetDown()) chords_.setChordListEnabled(true);
    }
    focus_.handBackFocus();
}

void VoiceBrowser::ListView1_Click(int row) {
    if (row >= 0 && row < rows_.size()) {
        select(row);
        sendSelectedVoice();
    }
    focus_.handBackFocus();
}

void VoiceBrowser::choose(VoiceListIndex list) {
    chosen_ = list;
    tell(&Listener::listChosen);
}

void VoiceBrowser::select(int row) {
    // Clicking the selected row again tells the listener nothing, but ListView1_Click still sends
    // its voice.
    if (selected_ == row) return;
    selected_ = row;
    tell(&Listener::selectedRowChanged);
}

void VoiceBrowser::fillRows(VoiceListIndex list) {
    const QString path = QDir(dataFolder_).filePath(listFile(list).name);
    QFile file(path);
    QString problem;
    QList<VoiceRow> rows;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        int skipped = 0;
        // Skipped lines do not discard the good ones: the rows are shown and the box gives the
        // number skipped.
        rows = parseVoiceList(file.readAll(), &skipped);
        file.close();
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (rows.isEmpty())
            problem = "It holds no voice in the form name,bank,program.";
        else if (skipped > 0)
            problem = QString("%1 of its lines are not in the form name,bank,program.").arg(skipped);
    }

    rows_ = std::move(rows);
    selected_ = rows_.isEmpty() ? -1 : 0;
    tell(&Listener::rowsChanged);

    if (!problem.isEmpty() && !dataFilesNotWritten_) {
        messageBox_(QString("The voice list \"%1\" could not be read.\n%2")
                        .arg(QDir::toNativeSeparators(path), problem)
                        .toStdString());
    }
}

void VoiceBrowser::sendSelectedVoice() {
    // An empty list has no row to index, so no LSB or program is sent.
    if (selected_ < 0) return;
    const VoiceRow& row = rows_[selected_];
    midi_.SendControlChange(midicc::kBankSelectLsb, row.bank, play_.CurrentChannel);
    midi_.SendProgramChange(row.program, play_.CurrentChannel);
}

}  // namespace keyvora
