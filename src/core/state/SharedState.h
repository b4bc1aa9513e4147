// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working state of one Keyvora run: one instance, owned by the main window. Each subsystem is given
// only the parts it uses (the output device, the performance values, the recording's state, the window's
// values); all of it lives on the user-interface thread.

#include "core/midi/OutputState.h"
#include "core/performance/PlayState.h"
#include "core/performance/RecordingState.h"
#include "core/system/WindowState.h"

namespace keyvora {

/// Every part of the run's state, for the window that owns it and hands out the parts by name.
struct SharedState : OutputState, PlayState, RecordingState, WindowState {
    OutputState& output() { return *this; }
    PlayState& play() { return *this; }
    RecordingState& recording() { return *this; }
    WindowState& window() { return *this; }
};

}  // namespace keyvora
