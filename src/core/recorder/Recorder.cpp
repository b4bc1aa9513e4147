#include "core/recorder/Recorder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "core/recorder/KyvFile.h"
#include "core/recorder/NumberText.h"
#include "core/recorder/RecordClock.h"

namespace keyvora {

using namespace recorder_text;

namespace {
// Key sounded for an instant when a recording is loaded.
constexpr int kLoadKey = 20;

// Reads the whole file into `bytes`; false on a read error or when it holds more than `limit` bytes
// (also for a device that never ends).
bool readAtMost(QFile& file, std::size_t limit, std::string& bytes) {
    if (!file.isSequential() && file.size() > static_cast<qint64>(limit)) return false;
    bytes.reserve(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)));
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        const qint64 got = file.read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        if (bytes.size() > limit) return false;
    }
}
}  // namespace

Recorder::Recorder(SharedState& state, NoteEngine& engine, const KeyDisplay& keys, RecorderSheets& sheets,
                   RecorderUi& ui, ChordSelection selectedChord)
    : state_(state),
      engine_(engine),
      keys_(keys),
      sheets_(sheets),
      ui_(ui),
      selectedChord_(std::move(selectedChord)) {}

void Recorder::cmdRecord_Click(bool on) {
    if (on) {
        startRecording();
    } else {
        StopRecording();
        StopPlayback();
    }
}

void Recorder::mnuRecordingBegin_Click() {
    const bool on = !state_.Recording;
    ui_.setRecordToggle(on);
    cmdRecord_Click(on);
}

void Recorder::startRecording() {
    StopPlayback();  // no recording runs yet, so this also sets the clock to "0"
    ui_.setBeginCaption(kStopRecording);
    state_.Recording = true;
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
    ui_.setPlayCaption(kStop);
    state_.Playing = true;
}

void Recorder::StopRecording() {
    ui_.setRecordToggle(false);
    ui_.setBeginCaption(kBeginRecording);
    state_.Recording = false;
    state_.RecordClock = kClockStart;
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
    if (state_.Playing) {
        ui_.setPlayToggle(false);
        StopPlayback();
    } else {
        ui_.setPlayToggle(true);
        startPlayback();
    }
}

void Recorder::startPlayback() {
    if (state_.Recording) {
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
    state_.RecordClock = kClockStart;
    ui_.setTimerEnabled(true);
    ui_.setPlayToggle(true);
}

void Recorder::StopPlayback() {
    state_.Playing = false;
    for (int key = 0; key < kKeyCount; ++key) {
        if (keys_.isDown(key)) engine_.StopNote(key, state_.ChordType);
    }
    // A single note held while a chord is chosen is beyond the reach of StopNote at the keyboard's
    // ends: its own note-off still goes out.
    for (int key = 0; key < kKeyCount; ++key) {
        if (keys_.isDown(key)) engine_.StopMIDINote(key, 0);
    }
    if (!state_.Recording) {
        state_.RecordClock = kClockStart;
        ui_.setTimerEnabled(false);
    }
    ui_.setPlayCaption(kPlay);
    ui_.setPlayToggle(false);
    if (!sheets_.RecSheetEnd.empty()) {
        ui_.setStatus("Playback stopped. Recording length: " + sheets_.RecSheetEnd.lastRow().time +
                      " seconds.");
    }
}

template <typename Act>
bool Recorder::actOnDueRows(Sheet& sheet, std::size_t rowsInPlay, Act act) {
    const std::optional<std::size_t> current = sheet.currentRow();
    const std::size_t rows = std::min(rowsInPlay, sheet.rowCount());
    if (!current || *current >= rows || sheet.row(*current).time != state_.RecordClock) return false;
    // Texts are compared, not numbers: a time off the clock's steps is never due, nor anything after it.
    const std::string due = state_.RecordClock;
    for (std::size_t row = *current;; ++row) {
        sheet.setCurrentRow(row);
        // A "Note" text that names no key (possible only in a damaged file) is passed over silently.
        if (const int key = keyIndexOf(sheet.row(row).note); key >= 0) act(key);
        if (row + 1 >= rows) return true;
        if (sheet.row(row + 1).time != due) {
            sheet.setCurrentRow(row + 1);
            return false;
        }
    }
}

void Recorder::tmrRecordnPlay_Timer() {
    state_.RecordClock = nextClockText(state_.RecordClock);
    if (state_.Recording) ui_.setStatus("Recording: " + state_.RecordClock + " seconds elapsed.");
    if (!state_.Playing) return;
    if (!state_.Recording) ui_.setStatus("Playing: " + state_.RecordClock + " seconds elapsed.");
    if (!sheets_.RecSheetEnd.currentRow()) {
        // The rows being played were emptied or replaced: nothing is left to stop them, so the
        // playback ends here and silences what it started.
        ui_.setPlayToggle(false);
        StopPlayback();
        return;
    }
    const int chord = state_.ChordType;
    actOnDueRows(sheets_.RecSheetStart, startRowsInPlay_, [&](int key) { engine_.StartNote(key, chord); });
    if (actOnDueRows(sheets_.RecSheetEnd, endRowsInPlay_, [&](int key) { engine_.StopNote(key, chord); })) {
        playbackEnded();
    }
}

void Recorder::playbackEnded() {
    state_.Playing = false;
    // While a recording runs the clock goes on and the Play item keeps its caption.
    if (state_.Recording) return;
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
    ui_.setRecordToggle(false);
    StopRecording();
    StopPlayback();
    ui_.setPlayToggle(false);
    StopPlayback();
    const QString name = ui_.chooseFile(FileDialogKind::Save, kSaveTitle);
    if (name.isEmpty()) return;
    saveFile(withKyvExtension(name));
}

bool Recorder::saveFile(const QString& path) {
    // The file is written beside the old one and put in its place only when complete.
    QSaveFile file(path);
    const std::string bytes = writeKyv(sheets_.notes());
    const bool saved =
        file.open(QIODevice::WriteOnly) &&
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
        file.commit();
    if (!saved) {
        const QString reason = file.errorString();
        file.cancelWriting();
        ui_.showBox(BoxIcon::Error,
                    QString("Error! Unable to save file %1\n\n%2")
                        .arg(QDir::toNativeSeparators(path), reason)
                        .toStdString(),
                    kErrorTitle);
        return false;
    }
    ui_.setStatus(kFileSaved);
    return true;
}

void Recorder::mnuRecordingLoad_Click() {
    state_.ChordType = static_cast<std::int16_t>(selectedChord_());
    engine_.StartNote(kLoadKey, state_.ChordType);
    engine_.StopNote(kLoadKey, state_.ChordType);
    state_.LastKey = kLoadKey;
    const QString name = ui_.chooseFile(FileDialogKind::Open, kLoadTitle);
    if (name.isEmpty()) return;
    loadFile(name);
}

bool Recorder::loadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loadFailed();
        return false;
    }
    std::string bytes;
    const auto notes = readAtMost(file, kMaxKyvFileBytes, bytes) ? readKyv(bytes) : std::nullopt;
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
