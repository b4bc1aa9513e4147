// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's flags and clock, and the note times the note sources capture while a recording runs.

#include <array>
#include <string>

#include "core/performance/KeyDisplay.h"

namespace keyvora {

/// What the recorder and the note sources' recording hooks share.
struct RecordingState {
    bool Recording = false;
    bool Playing = false;
    std::string RecordClock;                                        ///< elapsed seconds as decimal text
    std::array<std::array<std::string, 2>, kKeyCount> NoteTimes{};  ///< [key][0 = start, 1 = end]
    std::array<bool, kKeyCount> KeyHeld{};  ///< computer key held and its start time taken while recording
};

}  // namespace keyvora
