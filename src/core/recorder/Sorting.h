// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Module Sorting: orders the rows of a list by one column as text, as numbers or as dates. The list
// itself only orders rows by comparing texts; numbers and dates are rewritten into sortable texts
// before the list sorts itself and back afterwards.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace keyvora {

/// Direction of a list's text order.
enum class SortOrder { Ascending, Descending };

/// A list in report form as the sort module sees it: rows with a text (column 1) and sub-items
/// (columns 2 and up), and the list's sort settings.
class SortableList {
  public:
    virtual ~SortableList() = default;
    virtual std::size_t rowCount() const = 0;
    /// Number of columns, the row text included.
    virtual int columnCount() const = 0;
    /// Cell of `row` in `column` (1 = the row text, 2 and up = sub-item column - 1).
    virtual const std::string& cell(std::size_t row, int column) const = 0;
    virtual void setCell(std::size_t row, int column, std::string text) = 0;
    /// Hidden while many cells are rewritten, so that nothing is redrawn for each of them.
    virtual void setVisible(bool visible) = 0;

    virtual SortOrder sortOrder() const = 0;
    virtual void setSortOrder(SortOrder order) = 0;
    /// 0 sorts by the row text, n by sub-item n.
    virtual void setSortKey(int key) = 0;
    /// Switches "sorted" on: orders the rows by the sort key's texts in the sort order (rows with
    /// equal texts keep their order). Returns, for each new position, the row's old position.
    virtual std::vector<std::size_t> sortRows() = 0;
};

/// How SortListColumn reads a column's texts.
namespace sort_kind {
inline constexpr int Text = 0;
inline constexpr int Number = 1;
inline constexpr int Date = 2;
}  // namespace sort_kind

/// Order arguments; any other value keeps the list's current order.
inline constexpr int kSortAscending = 3;
inline constexpr int kSortDescending = 4;

/// Title of the sort module's error box.
inline constexpr const char* kSortErrorTitle = "ListView Sort module Error";

/// Shows an error box with the error icon: text, title.
using SortErrorBox = std::function<void(const std::string& text, const std::string& title)>;

/// Sorts `list` by `column` (1 = row text) as `kind`, in `order`. Returns true when the sort ran or the
/// kind is none of text, number and date; false after an error, which is shown in `errorBox` as
/// "<description> (<number>)". A failed sort leaves the list as it was.
bool SortListColumn(SortableList& list, int column, int kind, int order, const SortErrorBox& errorBox);

/// The last step of every kind: sets the order (3 ascending, 4 descending, otherwise unchanged) and the
/// sort key, then switches sorted on. Returns the new order of the rows as SortableList::sortRows does.
std::vector<std::size_t> ApplyListSort(SortableList& list, int order, int key);

/// Text order of the list: case-insensitive, byte by byte, a prefix first.
bool listTextLess(const std::string& a, const std::string& b);

}  // namespace keyvora
