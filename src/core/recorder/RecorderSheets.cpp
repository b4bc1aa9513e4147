// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/RecorderSheets.h"

#include <algorithm>
#include <numeric>

namespace keyvora {

// Keeps a recording as two lists, starts and ends, that can be sorted independently.
// RecorderSheets gives both rows of a note the same id, sortRows reorders whole rows so the id
// travels with them, and notes() uses it to pair the times again. Edits to the rows end in
// changed(), which calls the handler only while the sheet is visible.
const std::string& Sheet::cell(std::size_t row, int column) const {
    const Row& r = rows_.at(row);
    return column <= 1 ? r.time : r.note;
}

// A row out of range throws std::out_of_range before anything changes. The column is not checked:
// 1 and below mean the time, anything higher the note.
void Sheet::setCell(std::size_t row, int column, std::string text) {
    Row& r = rows_.at(row);
    (column <= 1 ? r.time : r.note) = std::move(text);
    changed();
}

void Sheet::setVisible(bool visible) {
    visible_ = visible;
    changed();
}

// Sorts row indexes first, then moves the rows, and returns for each new position the old one.
// Times "3", "1", "2" ascending give {1, 2, 0}, and a current row 0 becomes 2.
std::vector<std::size_t> Sheet::sortRows() {
    std::vector<std::size_t> from(rows_.size());
    std::iota(from.begin(), from.end(), std::size_t{0});
    const int column = sortKey_ + 1;
    const auto key = [&](std::size_t i) -> const std::string& { return cell(i, column); };
    if (sortOrder_ == SortOrder::Ascending) {
        std::stable_sort(from.begin(), from.end(),
                         [&](std::size_t a, std::size_t b) { return listTextLess(key(a), key(b)); });
    } else {
        // Descending swaps the arguments instead of reversing the result, so rows with equal texts
        // keep their order here too.
        std::stable_sort(from.begin(), from.end(),
                         [&](std::size_t a, std::size_t b) { return listTextLess(key(b), key(a)); });
    }
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (std::size_t i : from) sorted.push_back(std::move(rows_[i]));
    rows_ = std::move(sorted);
    // The selection stays on its row.
    if (current_)
        current_ = static_cast<std::size_t>(std::find(from.begin(), from.end(), *current_) - from.begin());
    changed();
    return from;
}

void Sheet::selectFirstRow() {
    if (!rows_.empty()) current_ = 0;
}

void Sheet::append(Row row) {
    rows_.push_back(std::move(row));
    changed();
}

void Sheet::clear() {
    rows_.clear();
    current_.reset();
    changed();
}

// Changes made while hidden are not queued; the call from setVisible(true) stands for all of them.
void Sheet::changed() {
    if (visible_ && changed_) changed_();
}

void RecorderSheets::addNote(const std::string& start, const std::string& end, int key) {
    append({start, end, std::to_string(key)});
}

void RecorderSheets::append(const RecordedNote& note) {
    const std::size_t id = nextNoteId_++;
    RecSheetStart.append({note.start, note.key, id});
    RecSheetEnd.append({note.end, note.key, id});
}

void RecorderSheets::clear() {
    RecSheetStart.clear();
    RecSheetEnd.clear();
    // Restarting at 0 keeps the ids gapless, which the tables indexed by note id rely on.
    nextNoteId_ = 0;
}

void RecorderSheets::assign(const std::vector<RecordedNote>& notes) {
    std::vector<Sheet::Row> starts;
    std::vector<Sheet::Row> ends;
    starts.reserve(notes.size());
    ends.reserve(notes.size());
    for (std::size_t id = 0; id < notes.size(); ++id) {
        starts.push_back({notes[id].start, notes[id].key, id});
        ends.push_back({notes[id].end, notes[id].key, id});
    }
    // Both sheets are filled before either handler runs, so a handler never sees new starts beside
    // old ends.
    RecSheetStart.rows_ = std::move(starts);
    RecSheetEnd.rows_ = std::move(ends);
    RecSheetStart.current_.reset();
    RecSheetEnd.current_.reset();
    nextNoteId_ = notes.size();
    RecSheetStart.changed();
    RecSheetEnd.changed();
}

std::vector<RecordedNote> RecorderSheets::notes() const {
    // Note ids run from 0 without gaps: rows are only ever added in pairs and removed all at once.
    std::vector<const Sheet::Row*> endOf(nextNoteId_, nullptr);
    for (std::size_t i = 0; i < RecSheetEnd.rowCount(); ++i)
        endOf[RecSheetEnd.row(i).noteId] = &RecSheetEnd.row(i);
    std::vector<RecordedNote> out;
    out.reserve(RecSheetStart.rowCount());
    for (std::size_t i = 0; i < RecSheetStart.rowCount(); ++i) {
        const Sheet::Row& start = RecSheetStart.row(i);
        const Sheet::Row* end = endOf[start.noteId];
        out.push_back({start.time, end != nullptr ? end->time : std::string(), start.note});
    }
    return out;
}

}  // namespace keyvora
