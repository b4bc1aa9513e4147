// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/Recorder.h"

#include <QDir>
#include <algorithm>

#include "core/performance/RecordingHooks.h"
#include "core/recorder/FileAccess.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/NumberText.h"
#include "core/recorder/RecordClock.h"

namespace keyvora {

using namespace recorder_text;

namespace {
// Key sounded for an instant when a recording is loaded.
constexpr int kLoadKey = 20;

// True when a note's end time does not lie after its start time: the end is empty, not a number, or
// not later than the start (an empty start counts as 0).
bool endsWithItsStart(const std::string& start, const std::string& end) {
    if (end.empty()) return true;
    const NumberReading to = readNumber(end);
    if (!to) return true;
    const NumberReading from =
        start.empty() ? NumberReading{0, NumberReading::Fault::None} : readNumber(start);
    return from && !(to.value > from.value);
}

// The box for a recording file above the load limit: the file and the limit.
std::string tooLargeText(const QString& path) {
    return QString(
               "Error! Unable to load file! %1 is larger than %2 MB (%3 bytes), the largest recording "
               "file that Keyvora loads.")
        .arg(QDir::toNativeSeparators(path))
        .arg(kMaxKyvFileBytes >> 20)
        .arg(kMaxKyvFileBytes)
        .toStdString();
}

// The clock's text at the first tick of a recording or playback.
const std::string& firstTickText() {
    static const std::string text = nextClockText(kClockStart);
    return text;
}
}  // namespace

Recorder::Recorder(PlayState& play, RecordingState& recording, NoteEngine& engine, const KeyDisplay& keys,
                   RecorderSheets& sheets, RecorderUi& ui, ChordSelection selectedChord, DiskWrites disk)
    : play_(play),
      recording_(recording),
      engine_(engine),
      keys_(keys),
      sheets_(sheets),
      ui_(ui),
      selectedChord_(std::move(selectedChord)),
      disk_(std::move(disk)) {}

void Recorder::cmdRecord_Click(bool on) {
    if (on) {
        startRecording();
    } else {
        StopRecording();
        StopPlayback();
    }
}

void Recorder::mnuRecordingBegin_Click() {
    const bool on = !recording_.Recording;
    ui_.setRecordToggle(on);
    cmdRecord_Click(on);
}

void Recorder::startRecording() {
    StopPlayback();  // no recording runs yet, so this also sets the clock to "0"
    ui_.setBeginCaption(kStopRecording);
    // A key still held from an earlier recording takes a new start time at its next press.
    ClearHeldKeys(recording_);
    recording_.Recording = true;
    if (!sheets_.RecSheetStart.empty()) {
        // Recording over playback: the rows already taken play while new ones are added.
        playFromFirstRows();
    }
    ui_.setTimerEnabled(true);
    ui_.setStatus(kClockStart);
}

void Recorder::playFromFirstRows() {
    sheets_.RecSheetStart.selectFirstRow();
    sheets_.RecSheetEnd.selectFirstRow();
    startRowsInPlay_ = sheets_.RecSheetStart.rowCount();
    endRowsInPlay_ = sheets_.RecSheetEnd.rowCount();
    // Which notes end in the tick that starts them: their end row has passed by then or never comes.
    std::vector<const std::string*> endOf(sheets_.noteIdCount(), nullptr);
    for (std::size_t row = 0; row < endRowsInPlay_; ++row) {
        const Sheet::Row& end = sheets_.RecSheetEnd.row(row);
        endOf[end.noteId] = &end.time;
    }
    endsAtStart_.assign(endOf.size(), false);
    for (std::size_t row = 0; row < startRowsInPlay_; ++row) {
        const Sheet::Row& start = sheets_.RecSheetStart.row(row);
        const std::string* end = endOf[start.noteId];
        endsAtStart_[start.noteId] = endsWithItsStart(start.time, end != nullptr ? *end : std::string());
    }
    ui_.setPlayCaption(kStop);
    recording_.Playing = true;
}

void Recorder::StopRecording() {
    ui_.setRecordToggle(false);
    ui_.setBeginCaption(kBeginRecording);
    recording_.Recording = false;
    recording_.RecordClock = std::string(kClockStart);
    ui_.setTimerEnabled(false);
    ui_.setStatus(kRecordingStopped);
    sortSheets();
    sheets_.RecSheetStart.selectFirstRow();
    sheets_.RecSheetEnd.selectFirstRow();
}

void Recorder::sortSheets() {
    const SortErrorBox box = [this](const std::string& text, const std::string& title) {
        ui_.showBox(BoxIcon::Error, text, title);
    };
    SortListColumn(sheets_.RecSheetStart, 1, sort_kind::Number, 0, box);
    SortListColumn(sheets_.RecSheetEnd, 1, sort_kind::Number, 0, box);
}

void Recorder::cmdPlay_Click(bool on) {
    if (on) {
        startPlayback();
    } else {
        StopPlayback();
    }
}

void Recorder::mnuRecordingPlay_Click() {
    if (recording_.Playing) {
        ui_.setPlayToggle(false);
        StopPlayback();
    } else {
        ui_.setPlayToggle(true);
        startPlayback();
    }
}

void Recorder::startPlayback() {
    if (recording_.Recording) {
        StopRecording();
        StopPlayback();
    }
    if (sheets_.RecSheetStart.empty() || sheets_.RecSheetEnd.empty()) {
        ui_.showBox(BoxIcon::Information, kNothingToPlay, kPlay);
        ui_.setPlayToggle(false);
        StopPlayback();
        return;
    }
    playFromFirstRows();
    recording_.RecordClock = std::string(kClockStart);
    ui_.setTimerEnabled(true);
    ui_.setPlayToggle(true);
}

void Recorder::StopPlayback() {
    recording_.Playing = false;
    for (int key = 0; key < kKeyCount; ++key) {
        if (keys_.isDown(key)) engine_.StopNote(key, play_.ChordType);
    }
    // A single note held while a chord is chosen is beyond the reach of StopNote at the keyboard's
    // ends: its own note-off still goes out.
    for (int key = 0; key < kKeyCount; ++key) {
        if (keys_.isDown(key)) engine_.StopMIDINote(key, 0);
    }
    if (!recording_.Recording) {
        recording_.RecordClock = std::string(kClockStart);
        ui_.setTimerEnabled(false);
    }
    ui_.setPlayCaption(kPlay);
    ui_.setPlayToggle(false);
    if (!sheets_.RecSheetEnd.empty()) {
        ui_.setStatus("Playback stopped. Recording length: " + sheets_.RecSheetEnd.lastRow().time +
                      " seconds.");
    }
}

bool Recorder::isDue(const std::string& time) const {
    // Texts are compared, not numbers: a time off the clock's steps is never due, nor anything after it.
    // The clock never shows 0 while it runs, so a time of 0 (which the sort empties) is due at the first
    // tick.
    return time == recording_.RecordClock || (recording_.RecordClock == firstTickText() && isStartTime(time));
}

template <typename Act>
bool Recorder::actOnDueRows(Sheet& sheet, std::size_t rowsInPlay, Act act) {
    const std::optional<std::size_t> current = sheet.currentRow();
    const std::size_t rows = std::min(rowsInPlay, sheet.rowCount());
    if (!current || *current >= rows || !isDue(sheet.row(*current).time)) return false;
    for (std::size_t row = *current;; ++row) {
        sheet.setCurrentRow(row);
        // A "Note" text that names no key (possible only in a damaged file) is passed over silently.
        if (const int key = keyIndexOf(sheet.row(row).note); key >= 0) act(sheet.row(row), key);
        if (row + 1 >= rows) return true;
        if (!isDue(sheet.row(row + 1).time)) {
            sheet.setCurrentRow(row + 1);
            return false;
        }
    }
}

void Recorder::tmrRecordnPlay_Timer() {
    recording_.RecordClock = nextClockText(recording_.RecordClock);
    if (recording_.Recording) ui_.setStatus("Recording: " + recording_.RecordClock + " seconds elapsed.");
    if (!recording_.Playing) return;
    if (!recording_.Recording) ui_.setStatus("Playing: " + recording_.RecordClock + " seconds elapsed.");
    if (!sheets_.RecSheetEnd.currentRow()) {
        // The rows being played were emptied or replaced: nothing is left to stop them, so the
        // playback ends here and silences what it started.
        ui_.setPlayToggle(false);
        StopPlayback();
        return;
    }
    const int chord = play_.ChordType;
    // Notes started now whose end does not lie after their start: their end row has passed, is due now
    // or never comes, so unless it is due now they are stopped after this tick's ends.
    std::vector<std::pair<std::size_t, int>> endingAtStart;
    actOnDueRows(sheets_.RecSheetStart, startRowsInPlay_, [&](const Sheet::Row& row, int key) {
        engine_.StartNote(key, chord);
        if (row.noteId < endsAtStart_.size() && endsAtStart_[row.noteId])
            endingAtStart.emplace_back(row.noteId, key);
    });
    std::vector<std::size_t> ended;
    const bool lastEnd =
        actOnDueRows(sheets_.RecSheetEnd, endRowsInPlay_, [&](const Sheet::Row& row, int key) {
            engine_.StopNote(key, chord);
            ended.push_back(row.noteId);
        });
    std::sort(ended.begin(), ended.end());
    for (const auto& [noteId, key] : endingAtStart) {
        if (!std::binary_search(ended.begin(), ended.end(), noteId)) engine_.StopNote(key, chord);
    }
    if (lastEnd) playbackEnded();
}

void Recorder::playbackEnded() {
    recording_.Playing = false;
    // While a recording runs the clock goes on and the Play item keeps its caption.
    if (recording_.Recording) return;
    ui_.setPlayToggle(false);
    StopPlayback();
}

void Recorder::mnuNewRecording_Click() {
    if (!ui_.askYesNo(kNewRecordingQuestion, kNewRecordingTitle)) return;
    sheets_.clear();
    ui_.setStatus(kRecordingCleared);
}

void Recorder::mnuRecordingSave_Click() {
    if (sheets_.RecSheetStart.empty()) {
        ui_.showBox(BoxIcon::Information, kNothingToSave, kSaveWhat);
        return;
    }
    stopForFile();
    const QString name = ui_.chooseFile(FileDialogKind::Save, kSaveTitle);
    if (name.isEmpty()) return;
    saveFile(withKyvExtension(name));
}

void Recorder::stopForFile() {
    ui_.setRecordToggle(false);
    StopRecording();
    StopPlayback();
    ui_.setPlayToggle(false);
    StopPlayback();
}

bool Recorder::saveFile(const QString& path) {
    return writeFileOrSay(ui_, disk_, path, writeKyv(sheets_.notes()), "Error! Unable to save file",
                          kFileSaved);
}

void sayNotWritten(RecorderUi& ui, const char* failure, const QString& path, const QString& reason) {
    ui.showBox(BoxIcon::Error,
               QString("%1 %2\n\n%3")
                   .arg(QString::fromUtf8(failure), QDir::toNativeSeparators(path), reason)
                   .toStdString(),
               kErrorTitle);
}

bool writeFileOrSay(RecorderUi& ui, const DiskWrites& disk, const QString& path, std::string_view bytes,
                    const char* failure, const char* success) {
    if (const std::optional<QString> reason = replaceFile(path, bytes, disk)) {
        sayNotWritten(ui, failure, path, *reason);
        return false;
    }
    ui.setStatus(success);
    return true;
}

void Recorder::mnuRecordingLoad_Click() {
    play_.ChordType = static_cast<std::int16_t>(selectedChord_());
    engine_.StartNote(kLoadKey, play_.ChordType);
    engine_.StopNote(kLoadKey, play_.ChordType);
    const QString name = ui_.chooseFile(FileDialogKind::Open, kLoadTitle);
    if (name.isEmpty()) return;
    loadFile(name);
}

bool Recorder::loadFile(const QString& path) {
    std::string bytes;
    const FileRead read = readRegularFile(path, kMaxKyvFileBytes, bytes);
    if (read == FileRead::TooLarge) {
        ui_.showBox(BoxIcon::Error, tooLargeText(path), kErrorTitle);
        ui_.setStatus(kUnableToOpen);
        return false;
    }
    const auto notes = read == FileRead::Read ? readKyv(bytes) : std::nullopt;
    if (!notes) {
        loadFailed();
        return false;
    }
    sheets_.assign(*notes);
    sortSheets();
    ui_.setStatus(kFileLoaded);
    return true;
}

void Recorder::loadFailed() {
    // The sheets keep the recording they held: a bad file never costs a take.
    ui_.showBox(BoxIcon::Error, kLoadError, kErrorTitle);
    ui_.setStatus(kUnableToOpen);
}

}  // namespace keyvora
