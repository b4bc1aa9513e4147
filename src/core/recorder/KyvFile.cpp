// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recorder/KyvFile.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "core/recorder/NumberText.h"

namespace keyvora {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Decides by what FieldReader would change: it trims outer blanks, splits at commas and line ends,
// and treats a quote as special only at the start of a field. So a"b is written bare, while "a and
// a,b are quoted.
bool needsQuotes(const std::string& text) {
    if (text.empty()) return false;
    if (isBlank(text.front()) || isBlank(text.back()) || text.front() == '"') return true;
    return text.find_first_of(",\r\n") != std::string::npos;
}

void writeField(std::string& out, const std::string& text) {
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        // Inner quotes are doubled so that the reader does not take them for the closing one: "a"b
        // becomes """a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// What ended a field.
enum class Stop { Comma, LineEnd, EndOfFile };

struct Field {
    std::string text;
    Stop stop;
};

// Walks once through the bytes with a single position that only moves forward. It holds a view, so
// the bytes must outlive the reader. Call atEndBeforeNote before the first field of a note: at the
// end of the bytes, next() still returns a field, an empty one.
class FieldReader {
  public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    /// Skips blanks and line ends before a note; true when the bytes have ended.
    bool atEndBeforeNote() {
        while (pos_ < bytes_.size() && (isBlank(bytes_[pos_]) || isLineEnd(bytes_[pos_]))) ++pos_;
        return pos_ == bytes_.size();
    }

    // Takes one field together with its separator, leaving the position at the start of the
    // following field. From "1.5 , 2" the first call gives "1.5" with Comma and the second gives
    // "2" with EndOfFile.
    Field next() {
        while (pos_ < bytes_.size() && isBlank(bytes_[pos_])) ++pos_;
        Field field{{}, Stop::EndOfFile};
        if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
            field.text = quoted();
            // Whatever stands between the closing quote and the separator is not part of the field.
            while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
        } else {
            const std::size_t begin = pos_;
            while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !isLineEnd(bytes_[pos_])) ++pos_;
            // Trailing blanks are cut through `end` alone; `pos_` stays on the separator, which is
            // examined below.
            std::size_t end = pos_;
            while (end > begin && isBlank(bytes_[end - 1])) --end;
            field.text.assign(bytes_.substr(begin, end - begin));
        }
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] == ',') {
                field.stop = Stop::Comma;
                ++pos_;
            } else {
                field.stop = Stop::LineEnd;
                // CR LF must count as one line end. If the LF were left behind, a line break
                // between two fields of a note would yield an extra empty field and shift the
                // rest.
                if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ++pos_;
                ++pos_;
            }
        }
        return field;
    }

  private:
    // A text in double quotes, a doubled quote standing for one; an unclosed quote runs to the end.
    std::string quoted() {
        std::string text;
        ++pos_;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c != '"') {
                // Commas and line ends are ordinary text here, so a quoted field may span lines.
                text += c;
            } else if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
                text += '"';
                ++pos_;
            } else {
                break;
            }
        }
        return text;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

std::string timeText(std::string field) {
    if (field.empty()) return field;
    const NumberReading reading = readNumber(field);
    return reading ? doubleText(reading.value) : field;
}

std::optional<std::string> keyText(const std::string& field) {
    const NumberReading reading = readNumber(field);
    // The magnitude is checked before the cast because converting a double beyond the range of a
    // float is undefined. Fractions and numbers off the keyboard pass here; keyIndexOf is the
    // function that rejects those.
    if (!reading || std::abs(reading.value) > std::numeric_limits<float>::max()) return std::nullopt;
    return singleText(static_cast<float>(reading.value));
}

}  // namespace

std::string writeKyv(const std::vector<RecordedNote>& notes) {
    std::string out;
    // Twenty bytes a note is only an estimate to save reallocations; longer texts still fit
    // because the string grows.
    out.reserve(notes.size() * 20);
    for (const RecordedNote& note : notes) {
        writeField(out, note.start);
        out += ',';
        writeField(out, note.end);
        out += ',';
        writeField(out, note.key);
        out += "\r\n";
    }
    return out;
}

// Commas and line ends separate alike, so "1,2,60,3,4,61" is two notes. Empty or blank input gives
// an empty list, which is distinct from the nothing returned for a damaged file. One bad note
// discards the whole result.
std::optional<std::vector<RecordedNote>> readKyv(std::string_view bytes) {
    std::vector<RecordedNote> notes;
    FieldReader reader(bytes);
    while (!reader.atEndBeforeNote()) {
        Field start = reader.next();
        // Start and end must each be followed by a separator, but the key need not be: "1,2,60"
        // without a final line end is a complete note, while "1,2" is refused.
        if (start.stop == Stop::EndOfFile) return std::nullopt;
        Field end = reader.next();
        if (end.stop == Stop::EndOfFile) return std::nullopt;
        const std::optional<std::string> key = keyText(reader.next().text);
        if (!key) return std::nullopt;
        notes.push_back({timeText(std::move(start.text)), timeText(std::move(end.text)), *key});
    }
    return notes;
}

QString withKyvExtension(const QString& name) {
    if (name.right(4).compare(".kyv", Qt::CaseInsensitive) == 0) return name;
    return name + ".kyv";
}

QString qtNameFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are taken in pairs of description and pattern; a last description without a pattern is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        // Qt takes the patterns from the parentheses at the end of the description.
        const QString suffix = "(" + patterns + ")";
        // "Keyvora Files (*.kyv) | *.kyv" already ends in "(*.kyv)" once trimmed and is kept as it
        // is; "Text | *.txt" becomes "Text (*.txt)".
        filters << (description.endsWith(suffix) ? description : description + " " + suffix);
    }
    return filters.join(";;");
}

}  // namespace keyvora
