// SPDX-License-Identifier: GPL-3.0-or-later
// Module Sorting: text, number and date sorts of a list's column, on a recording sheet and on a list
// that logs what the module does to it.

#include <gtest/gtest.h>

#include <numeric>

#include "core/recorder/RecorderSheets.h"
#include "core/recorder/Sorting.h"

namespace keyvora {
namespace {

/// A list of rows of texts that logs visibility changes and the key texts it was sorted by.
class LoggingList : public SortableList {
  public:
    explicit LoggingList(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}

    std::size_t rowCount() const override { return rows_.size(); }
    int columnCount() const override { return 3; }
    // Columns are numbered from 1 and map to index column - 1, with 0 or less read as column 1. A
    // column past the row's texts makes at() throw, so column 4 of a three-text row ends in
    // std::out_of_range.
    const std::string& cell(std::size_t row, int column) const override {
        return rows_.at(row).at(static_cast<std::size_t>(std::max(column, 1) - 1));
    }
    void setCell(std::size_t row, int column, std::string text) override {
        rows_.at(row).at(static_cast<std::size_t>(std::max(column, 1) - 1)) = std::move(text);
        // Counts every write, even one that leaves the text the same, so a test can prove that a
        // sort touched no cell.
        ++cellWrites;
    }
    void setVisible(bool visible) override { visibility.push_back(visible); }
    SortOrder sortOrder() const override { return order_; }
    void setSortOrder(SortOrder order) override { order_ = order; }
    void setSortKey(int key) override { key_ = key; }
    // Returns the permutation of the sort: entry i is the old index of the row that now stands at
    // i. Keys 2, 1, 3 in ascending order give 1, 0, 2.
    std::vector<std::size_t> sortRows() override {
        // The keys are copied before any row moves, so they stand in the original row order and
        // show the texts the module wrote for sorting rather than the ones it leaves behind.
        keysAtSort.clear();
        for (const auto& row : rows_) keysAtSort.push_back(row.at(static_cast<std::size_t>(key_)));
        std::vector<std::size_t> from(rows_.size());
        std::iota(from.begin(), from.end(), std::size_t{0});
        // Rows with equal keys must keep their order, which a plain sort would not promise.
        // Descending order swaps the two arguments instead of reversing the result, so ties stay
        // stable in both directions.
        std::stable_sort(from.begin(), from.end(), [&](std::size_t a, std::size_t b) {
            const std::string& x = rows_[a][static_cast<std::size_t>(key_)];
            const std::string& y = rows_[b][static_cast<std::size_t>(key_)];
            return order_ == SortOrder::Ascending ? listTextLess(x, y) : listTextLess(y, x);
        });
        std::vector<std::vector<std::string>> sorted;
        for (std::size_t i : from) sorted.push_back(rows_[i]);
        rows_ = sorted;
        ++sorts;
        return from;
    }

    std::vector<std::string> column(int column) const {
        std::vector<std::string> out;
        for (std::size_t row = 0; row < rows_.size(); ++row) out.push_back(cell(row, column));
        return out;
    }

    std::vector<bool> visibility;
    // Holds the keys of the latest sort only, since each sort clears it first.
    std::vector<std::string> keysAtSort;
    int cellWrites = 0;
    int sorts = 0;

  private:
    std::vector<std::vector<std::string>> rows_;
    // Tests that pass order 0 on a fresh list rely on this ascending start.
    SortOrder order_ = SortOrder::Ascending;
    // Counts from 0 and indexes a row directly, unlike the column numbers of cell() and setCell(),
    // which count from 1.
    int key_ = 0;
};

// The second text of each row is its original index, so a test can tell where a row came from
// after a sort. The empty third text fills the row up to the three columns that columnCount()
// reports.
LoggingList timesList(const std::vector<std::string>& times) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < times.size(); ++i) rows.push_back({times[i], std::to_string(i), ""});
    return LoggingList(rows);
}

struct SortBoxes {
    std::vector<std::pair<std::string, std::string>> shown;
    // The returned callback keeps a pointer to this object, so the object must outlive each sort
    // that is given the callback.
    SortErrorBox box() {
        return [this](const std::string& text, const std::string& title) { shown.emplace_back(text, title); };
    }
};

TEST(SortListColumn, NumbersSortByValueAndComeBackInShortestFormWithZeroEmpty) {
    struct Case {
        std::vector<std::string> cells;
        std::vector<std::string> padded;  // the texts the list sorted by
        std::vector<std::string> sorted;
    };
    // The list compares texts, so whole parts are padded with zeros to a common width: beside
    // 10.25, 9.5 becomes 09.5 and 0.75 becomes 00.75. Fractions need no padding, as 1.05 already
    // comes before 1.5 character by character. An empty cell sorts as 0, and each zero comes back
    // empty.
    const Case cases[] = {
        {{"9.5", "10.25", "0.75"}, {"09.5", "10.25", "00.75"}, {"0.75", "9.5", "10.25"}},
        // Leading zeros of a cell's own count in the text order: 007 comes before 1.50.
        {{"1.50", "007"}, {"1.50", "007"}, {"7", "1.5"}},
        {{"0.3", "", "0.2"}, {"0.3", "0", "0.2"}, {"", "0.2", "0.3"}},
        {{"0", "0.0", "00", "1"}, {"0", "0.0", "00", "1"}, {"", "", "", "1"}},
        {{"100", "99.99", "5"}, {"100", "099.99", "005"}, {"5", "99.99", "100"}},
        {{"1.05", "1.5", "1"}, {"1.05", "1.5", "1"}, {"1", "1.05", "1.5"}},
    };
    for (const Case& c : cases) {
        LoggingList list = timesList(c.cells);
        SortBoxes boxes;
        EXPECT_TRUE(SortListColumn(list, 1, sort_kind::Number, 0, boxes.box()));
        EXPECT_EQ(list.keysAtSort, c.padded);
        EXPECT_EQ(list.column(1), c.sorted);
        // The list is hidden once and shown once, in that order, around the whole sort.
        EXPECT_EQ(list.visibility, (std::vector<bool>{false, true}));
        EXPECT_TRUE(boxes.shown.empty());
    }
}

TEST(SortListColumn, ANegativeNumberComesBackAsItWas) {
    LoggingList list = timesList({"100", "-1.5", "2"});
    EXPECT_TRUE(SortListColumn(list, 1, sort_kind::Number, 0, {}));
    std::vector<std::string> cells = list.column(1);
    // Only the returned texts matter here, not the row order the module chose, so they are put in
    // plain character order first: the minus sign comes before the digits, and 100 before 2.
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(cells, (std::vector<std::string>{"-1.5", "100", "2"}));
}

TEST(SortListColumn, TheOtherColumnsTravelWithTheirRows) {
    LoggingList list = timesList({"2", "1", "3"});
    SortListColumn(list, 1, sort_kind::Number, 0, {});
    // Key 1 stood in row 1, key 2 in row 0 and key 3 in row 2, so the original indices now read 1,
    // 0, 2.
    EXPECT_EQ(list.column(2), (std::vector<std::string>{"1", "0", "2"}));
}

TEST(SortListColumn, AnEmptyListIsOnlyHiddenAndShown) {
    LoggingList list = timesList({});
    EXPECT_TRUE(SortListColumn(list, 1, sort_kind::Number, 0, {}));
    EXPECT_EQ(list.visibility, (std::vector<bool>{false, true}));
    EXPECT_EQ(list.cellWrites, 0);
}

TEST(SortListColumn, AnUnknownKindLeavesTheListAlone) {
    for (int kind : {-1, 3, 99}) {
        LoggingList list = timesList({"2", "1"});
        // An unknown kind still counts as success, and the empty visibility log below shows that
        // the call returned without even hiding the list.
        EXPECT_TRUE(SortListColumn(list, 1, kind, kSortAscending, {}));
        EXPECT_EQ(list.column(1), (std::vector<std::string>{"2", "1"}));
        EXPECT_TRUE(list.visibility.empty());
        EXPECT_EQ(list.sorts, 0);
    }
}

TEST(SortListColumn, ACellThatIsNoNumberIsReportedAndTheListStaysAsItWas) {
    // A single space is a mismatch, although an empty cell counts as 0. 1e400 is a well-formed
    // number but lies beyond the range of a double, hence the other message.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"1", "abc", "0.5"}, "Type mismatch (13)"},
        {{"1", " ", "0.5"}, "Type mismatch (13)"},
        {{"1", "1e400"}, "Overflow (6)"},
    };
    for (const auto& [cells, message] : cases) {
        LoggingList list = timesList(cells);
        SortBoxes boxes;
        EXPECT_FALSE(SortListColumn(list, 1, sort_kind::Number, 0, boxes.box()));
        // An ASSERT, because the next line reads the first box and must not run when there is
        // none.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0], std::make_pair(message, std::string("ListView Sort module Error")));
        // The good cells before and after the bad one are unchanged too, so no padded text may
        // remain in the column after a failure.
        EXPECT_EQ(list.column(1), cells);
        EXPECT_TRUE(list.visibility.empty());
        EXPECT_EQ(list.sorts, 0);
    }
}

TEST(SortListColumn, AColumnBeyondTheListIsAnError) {
    LoggingList list = timesList({"1"});
    SortBoxes boxes;
    // Column 4 is the first one past the three that the list has.
    EXPECT_FALSE(SortListColumn(list, 4, sort_kind::Text, kSortAscending, boxes.box()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Index out of bounds (35600)");
}

TEST(SortListColumn, TheOrderArgumentSetsOrKeepsTheListsOrder) {
    LoggingList list = timesList({"1", "3", "2"});
    SortListColumn(list, 1, sort_kind::Number, kSortDescending, {});
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"3", "2", "1"}));
    // Order 0 keeps the descending order the list has now.
    LoggingList more = timesList({"1", "3", "2"});
    more.setSortOrder(SortOrder::Descending);
    SortListColumn(more, 1, sort_kind::Number, 0, {});
    EXPECT_EQ(more.column(1), (std::vector<std::string>{"3", "2", "1"}));
    // An explicit order wins over the descending one set on the list above.
    SortListColumn(more, 1, sort_kind::Number, kSortAscending, {});
    EXPECT_EQ(more.column(1), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(SortListColumn, TextSortComparesCharactersWithoutCaseAndChangesNoCell) {
    LoggingList list({{"x", "b", ""}, {"y", "A", ""}, {"z", "10", ""}, {"w", "9", ""}, {"v", "a", ""}});
    EXPECT_TRUE(SortListColumn(list, 2, sort_kind::Text, kSortAscending, {}));
    // Characters decide here, not values, so 10 comes before 9. A and a compare equal and keep
    // their original order, which the first column confirms with y before v.
    EXPECT_EQ(list.column(2), (std::vector<std::string>{"10", "9", "A", "a", "b"}));
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"z", "w", "y", "v", "x"}));
    EXPECT_EQ(list.cellWrites, 0);
}

TEST(SortListColumn, DatesSortChronologicallyAndComeBackInTheGeneralFormat) {
    LoggingList list = timesList({"1/2/2024", "2024-01-01 10:00:00", "12/31/2023 11:00:00 PM", "someday"});
    EXPECT_TRUE(SortListColumn(list, 1, sort_kind::Date, kSortAscending, {}));
    // Year first and fixed-width fields make text order the same as time order. A text that is no
    // date is left as it is, and its letter sorts after the digits.
    EXPECT_EQ(list.keysAtSort, (std::vector<std::string>{"2024 01 02 00:00:00", "2024 01 01 10:00:00",
                                                         "2023 12 31 23:00:00", "someday"}));
    // A time of midnight is dropped on the way back, so 1/2/2024 returns without one, while the
    // ISO text returns as month/day/year with a 12-hour clock.
    EXPECT_EQ(list.column(1), (std::vector<std::string>{"12/31/2023 11:00:00 PM", "1/1/2024 10:00:00 AM",
                                                        "1/2/2024", "someday"}));
    EXPECT_EQ(list.visibility, (std::vector<bool>{false, true}));
}

// On a recording sheet: the two rows of each note stay one note however each sheet is sorted.
TEST(RecorderSheets, EachNoteKeepsItsOwnStartAndEndAfterBothSheetsAreSorted) {
    RecorderSheets sheets;
    sheets.addNote("0.5", "2", 24);  // released last
    sheets.addNote("1", "1.2", 26);
    sheets.addNote("0", "0.3", 17);  // pressed before the first tick
    // The sheets are sorted separately and end in different orders: pitches 17, 24, 26 by start
    // but 17, 26, 24 by end. Pairing rows by position would then give note 24 the end of note 26.
    EXPECT_TRUE(SortListColumn(sheets.RecSheetStart, 1, sort_kind::Number, 0, {}));
    EXPECT_TRUE(SortListColumn(sheets.RecSheetEnd, 1, sort_kind::Number, 0, {}));

    std::vector<std::string> startTimes;
    std::vector<std::string> endTimes;
    for (std::size_t i = 0; i < 3; ++i) {
        startTimes.push_back(sheets.RecSheetStart.cell(i, 1) + "/" + sheets.RecSheetStart.cell(i, 2));
        endTimes.push_back(sheets.RecSheetEnd.cell(i, 1) + "/" + sheets.RecSheetEnd.cell(i, 2));
    }
    EXPECT_EQ(startTimes, (std::vector<std::string>{"/17", "0.5/24", "1/26"}));
    EXPECT_EQ(endTimes, (std::vector<std::string>{"0.3/17", "1.2/26", "2/24"}));
    EXPECT_EQ(sheets.notes(),
              (std::vector<RecordedNote>{{"", "0.3", "17"}, {"0.5", "2", "24"}, {"1", "1.2", "26"}}));
}

TEST(RecorderSheets, ASheetTellsItsViewOfChangesOnlyWhileVisible) {
    RecorderSheets sheets;
    int changes = 0;
    sheets.RecSheetStart.setChangeHandler([&] { ++changes; });
    // Start times run from 50 down to 1, so the ascending sort has to reverse the rows.
    for (int i = 0; i < 50; ++i) sheets.addNote(std::to_string(50 - i), "60", i);
    // Drops the notifications from adding the notes, so that only those of the sort are counted.
    changes = 0;
    SortListColumn(sheets.RecSheetStart, 1, sort_kind::Number, 0, {});
    EXPECT_EQ(changes, 1);  // shown again once, after 100 cell writes and the sort
    sheets.clear();
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(sheets.RecSheetStart.currentRow());
}

}  // namespace
}  // namespace keyvora
