// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recording sheets kept as a flat list of rows, for tests of the note sources' recording hooks.

#include <string>
#include <vector>

#include "core/performance/RecordingHooks.h"

namespace keyvora {

/// The two recording sheets: start times and end times.
enum class RecSheet { Start, End };

/// Every row appended, in the order of appending: a note's start row, then its end row.
class MemoryRecordingSheets : public RecordedNotes {
  public:
    struct Row {
        RecSheet sheet;
        std::string time;
        int key;
        bool operator==(const Row&) const = default;
    };

    void addNote(const std::string& start, const std::string& end, int key) override {
        rows.push_back({RecSheet::Start, start, key});
        rows.push_back({RecSheet::End, end, key});
    }

    std::vector<Row> rows;
};

}  // namespace keyvora
