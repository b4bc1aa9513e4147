// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/Sorting.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/recorder/NumberText.h"

namespace keyvora {

namespace {

// Errors are reported as "<description> (<number>)".
struct SortError {
    const char* description;
    int number;
};
// The box shows these as, for example, "Type mismatch (13)".
constexpr SortError kTypeMismatch{"Type mismatch", 13};
constexpr SortError kOverflow{"Overflow", 6};
constexpr SortError kIndexOutOfBounds{"Index out of bounds", 35600};

// Returns false in every case, so a caller can report and leave in one statement; without a box
// the error is silent.
bool fail(const SortErrorBox& errorBox, SortError error) {
    if (errorBox)
        errorBox(std::string(error.description) + " (" + std::to_string(error.number) + ")", kSortErrorTitle);
    return false;
}

// Folds ASCII letters only, so the order does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Number kind: pad every cell to the widest integer part, let the list sort the texts, then write the
// values back in shortest form (a zero as an empty cell).
bool numberSort(SortableList& list, int column, int order, const SortErrorBox& errorBox) {
    const std::size_t rows = list.rowCount();
    // An empty cell keeps value 0 and width 0, so it counts as zero.
    std::vector<double> values(rows, 0.0);
    std::vector<std::size_t> integerWidths(rows, 0);
    std::size_t widest = 0;
    // Every cell is read before anything changes, so an error leaves the list untouched.
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string& text = list.cell(row, column);
        if (text.empty()) continue;
        const NumberReading reading = readNumber(text);
        if (!reading)
            return fail(errorBox,
                        reading.fault == NumberReading::Fault::Overflow ? kOverflow : kTypeMismatch);
        values[row] = reading.value;
        // The width is that of the rounded-down value: 1 for "2.5", 2 for "10". Padding then gives
        // "02.5", which sorts before "10" as text.
        integerWidths[row] = doubleText(std::floor(reading.value)).size();
        widest = std::max(widest, integerWidths[row]);
    }
    // Hiding the list spares its user a notification for each padded cell.
    list.setVisible(false);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string& text = list.cell(row, column);
        if (text.empty()) {
            list.setCell(row, column, "0");
        } else if (integerWidths[row] < widest) {
            list.setCell(row, column, std::string(widest - integerWidths[row], '0') + text);
        }
    }
    const std::vector<std::size_t> from = ApplyListSort(list, order, column - 1);
    // The values read at the start are written back: a padded negative number ("0-1.5") is no number.
    for (std::size_t row = 0; row < rows; ++row) {
        // The values are still in the old row order, so the permutation finds them. For "10",
        // "2.50" ascending it is {1, 0}: row 0 gets values[1] and reads "2.5".
        const double value = values[from[row]];
        list.setCell(row, column, value == 0 ? std::string() : doubleText(value));
    }
    list.setVisible(true);
    return true;
}

// Date kind: cells that are no date stay as they are.
QDateTime readDate(const std::string& text) {
    const QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    const QLocale c = QLocale::c();
    // The first format that fits wins. It is also the one dateSort writes for sorting, so the
    // second pass can read those cells back.
    for (const char* format : {"yyyy MM dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss",
                               "yyyy-MM-dd", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy"}) {
        const QDateTime date = c.toDateTime(string, QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return {};
}

std::string formatDate(const std::string& text, bool general) {
    const QDateTime date = readDate(text);
    if (!date.isValid()) return text;
    // Year first and fixed widths make text order equal time order.
    QString format = "yyyy MM dd hh:mm:ss";
    // Midnight is written without a time, so a cell that held an explicit 12:00:00 AM comes back
    // as the date alone.
    if (general) format = date.time() == QTime(0, 0) ? "M/d/yyyy" : "M/d/yyyy h:mm:ss AP";
    return QLocale::c().toString(date, format).toStdString();
}

// "10/1/2023" and "3/4/2024" become "2023 10 01 00:00:00" and "2024 03 04 00:00:00", sort in that
// order and are then written back in the short form. Cells that are no date take part with their
// own text.
void dateSort(SortableList& list, int column, int order) {
    list.setVisible(false);
    const std::size_t rows = list.rowCount();
    for (std::size_t row = 0; row < rows; ++row)
        list.setCell(row, column, formatDate(list.cell(row, column), false));
    ApplyListSort(list, order, column - 1);
    for (std::size_t row = 0; row < rows; ++row)
        list.setCell(row, column, formatDate(list.cell(row, column), true));
    list.setVisible(true);
}

}  // namespace

bool listTextLess(const std::string& a, const std::string& b) {
    // Comparing as unsigned char puts bytes above 127 after ASCII, whether or not char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

// An order that is neither constant leaves the list's present order in force. The key counts
// columns from 0, one less than the column numbers used by cell().
std::vector<std::size_t> ApplyListSort(SortableList& list, int order, int key) {
    if (order == kSortAscending) list.setSortOrder(SortOrder::Ascending);
    if (order == kSortDescending) list.setSortOrder(SortOrder::Descending);
    list.setSortKey(key);
    return list.sortRows();
}

bool SortListColumn(SortableList& list, int column, int kind, int order, const SortErrorBox& errorBox) {
    // An unknown kind counts as success and is tested before the column, so it never raises a box.
    if (kind != sort_kind::Text && kind != sort_kind::Number && kind != sort_kind::Date) return true;
    column = std::max(column, 1);  // the row text also for column 0 and below
    // Checked before any cell is touched, so a column that is too high leaves the list as it was.
    if (column > list.columnCount()) return fail(errorBox, kIndexOutOfBounds);
    switch (kind) {
        case sort_kind::Text:
            ApplyListSort(list, order, column - 1);
            return true;
        case sort_kind::Number:
            return numberSort(list, column, order, errorBox);
        default:
            dateSort(list, column, order);
            return true;
    }
}

}  // namespace keyvora
