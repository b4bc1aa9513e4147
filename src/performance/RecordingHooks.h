#pragma once
// What the note sources do for the recorder: take a note's start and end times from the recorder's
// clock and, when the note ends, append one row to each recording sheet.

#include <string>
#include <vector>

#include "midi/SharedState.h"

namespace keyvora {

/// The two recording sheets: start times and end times.
enum class RecSheet { Start, End };

/// Where the note sources append recorded notes; the recorder owns the real sheets.
class RecordingSheets {
public:
    virtual ~RecordingSheets() = default;
    /// Appends a row with the clock text `time` and the key index `key` as its first sub-item.
    virtual void addRow(RecSheet sheet, const std::string& time, int key) = 0;
};

/// Sheets kept in memory, for tests and until the recorder's sheets are connected.
class MemoryRecordingSheets : public RecordingSheets {
public:
    struct Row {
        RecSheet sheet;
        std::string time;
        int key;
        bool operator==(const Row&) const = default;
    };

    void addRow(RecSheet sheet, const std::string& time, int key) override { rows.push_back({sheet, time, key}); }

    std::vector<Row> rows;
};

/// Which note source a recording hook runs for.
enum class NoteSource { ComputerKeyboard, Mouse };

/// Right after a note source started key `key`: takes its start time while recording. A computer key
/// takes it only at the first press of a hold (KeyHeld); the mouse takes it at every enter.
void RecordNoteStart(SharedState& state, NoteSource source, int key);

/// Right after a note source stopped key `key`: takes its end time while recording and appends the
/// key's start and end rows; a computer key's hold ends.
void RecordNoteEnd(SharedState& state, RecordingSheets& sheets, NoteSource source, int key);

}  // namespace keyvora
