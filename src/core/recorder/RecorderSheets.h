// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording: two sheets, one of start times and one of end times, each row with the key index of
// its note. The two rows of one note stay linked however each sheet is sorted.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/performance/RecordingHooks.h"
#include "core/recorder/Sorting.h"

namespace keyvora {

/// One note as a recording file line holds it: start time, end time, key index (all texts).
struct RecordedNote {
    std::string start;
    std::string end;
    std::string key;
    bool operator==(const RecordedNote&) const = default;
};

/// One recording sheet (`RecSheetStart` or `RecSheetEnd`): rows of a time text (column 1) and a "Note"
/// text (column 2), its current row and the sort settings of a list in report form.
class Sheet : public SortableList {
  public:
    struct Row {
        std::string time;
        std::string note;
        std::size_t noteId = 0;  ///< the same on the two rows of one note
    };

    std::size_t rowCount() const override { return rows_.size(); }
    int columnCount() const override { return 2; }
    const std::string& cell(std::size_t row, int column) const override;
    void setCell(std::size_t row, int column, std::string text) override;
    void setVisible(bool visible) override;
    SortOrder sortOrder() const override { return sortOrder_; }
    void setSortOrder(SortOrder order) override { sortOrder_ = order; }
    void setSortKey(int key) override { sortKey_ = key; }
    std::vector<std::size_t> sortRows() override;

    bool empty() const { return rows_.empty(); }
    const Row& row(std::size_t index) const { return rows_[index]; }
    const Row& lastRow() const { return rows_.back(); }
    bool visible() const { return visible_; }

    /// The selected row: where playback stands. None after the sheet was emptied or refilled.
    std::optional<std::size_t> currentRow() const { return current_; }
    void setCurrentRow(std::optional<std::size_t> row) { current_ = row; }
    /// Makes the first row current; nothing happens for an empty sheet.
    void selectFirstRow();

    /// Called after each change of the rows while the sheet is visible, and once when it is shown again.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

  private:
    friend class RecorderSheets;
    void append(Row row);
    void clear();
    void changed();

    std::vector<Row> rows_;
    std::optional<std::size_t> current_;
    SortOrder sortOrder_ = SortOrder::Ascending;
    int sortKey_ = 0;
    bool visible_ = true;
    std::function<void()> changed_;
};

/// The recorder's two sheets; the note sources append to them while a recording runs.
class RecorderSheets : public RecordedNotes {
  public:
    void addNote(const std::string& start, const std::string& end, int key) override;
    /// Appends one note's two rows: its start time, end time and "Note" text.
    void append(const RecordedNote& note);
    /// Empties both sheets.
    void clear();
    /// Replaces the sheets' rows by `notes`, one row pair each, in the given order; no row is current.
    void assign(const std::vector<RecordedNote>& notes);
    /// The notes in the order of `RecSheetStart`, each with the end time appended with it.
    std::vector<RecordedNote> notes() const;
    /// The rows' note ids run from 0 to one below this.
    std::size_t noteIdCount() const { return nextNoteId_; }

    Sheet RecSheetStart;
    Sheet RecSheetEnd;

  private:
    std::size_t nextNoteId_ = 0;
};

}  // namespace keyvora
