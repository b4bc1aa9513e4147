// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the recording-file reader: any bytes are read without a crash or a hang; a file
// that is accepted saves to bytes that read back to the same notes, and its sheets sort like a loaded
// take's. Built with clang when configured with -DKEYVORA_FUZZ=ON:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKEYVORA_FUZZ=ON
//   ninja -C build/fuzz fuzz_kyv && build/fuzz/tests/recorder/fuzz_kyv -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/recorder/KyvFile.h"
#include "core/recorder/NumberText.h"
#include "core/recorder/RecorderSheets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace keyvora;
    const auto notes = readKyv(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!notes) return 0;
    if (readKyv(writeKyv(*notes)) != notes) std::abort();

    RecorderSheets sheets;
    sheets.assign(*notes);
    const SortErrorBox quiet = [](const std::string&, const std::string&) {};
    SortListColumn(sheets.RecSheetStart, 1, sort_kind::Number, 0, quiet);
    SortListColumn(sheets.RecSheetEnd, 1, sort_kind::Number, 0, quiet);
    // Sorting moves rows, never loses or parts them.
    const auto sorted = sheets.notes();
    if (sorted.size() != notes->size()) std::abort();
    for (const RecordedNote& note : sorted) {
        const int key = keyIndexOf(note.key);
        if (key < -1 || key > 72) std::abort();
    }
    return 0;
}
