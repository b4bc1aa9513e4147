// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording file (.kyv): one line per note, "start,end,key" ended by CR LF.

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/recorder/RecorderSheets.h"

namespace keyvora {

/// The file dialog's filter and default extension.
inline constexpr const char* kKyvFilter = "Keyvora Files (*.kyv) | *.kyv";
inline constexpr const char* kKyvExtension = "kyv";

/// Recording files larger than this are not loaded. The window does not answer while a file loads and
/// sorts: the slowest file of this size (some 216,000 notes with empty times) takes about a third of a
/// second (bench_recorder), while an ordinary take of about 49,000 notes, hours of playing, still fits.
/// It also bounds the notes that one tick of playback can start or stop.
inline constexpr std::size_t kMaxKyvFileBytes = 1u << 20;

/// The file's bytes for `notes`: per note its start time, ",", end time, ",", key, CR LF. A text that
/// the reader would not give back as it is (a separator, a quote, blanks at either end) is written in
/// double quotes, a quote doubled; times and keys never need this.
std::string writeKyv(const std::vector<RecordedNote>& notes);

/// Reads a file's bytes as a stream of fields separated by commas or line ends, three fields per note,
/// until the bytes end before a note begins. Blanks around a field and blank lines between notes are
/// skipped; a field in double quotes is taken as it stands. Times are written back in shortest form
/// (an empty field stays empty, a field that is no number keeps its text); the key is read as a
/// single-precision number and written back as its text. Nothing when the key is no number or the
/// bytes end inside a note.
std::optional<std::vector<RecordedNote>> readKyv(std::string_view bytes);

/// The name a recording is saved under: `.kyv` is appended unless the name's last four characters
/// are ".kyv" in any case (so "take.txt" becomes "take.txt.kyv").
QString withKyvExtension(const QString& name);

/// The dialog filter "Description | pattern | ..." in Qt's form ("Description (pattern);;...").
QString qtNameFilter(const QString& filter);

}  // namespace keyvora
