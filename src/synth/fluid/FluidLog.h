// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FluidSynth's log, which is process-wide, as the built-in synthesizer keeps it.

#include <string>

namespace keyvora {

/// Warnings and chatter are dropped; the latest error is kept so that a failed open can name its cause.
/// Errors also come from the audio thread, so an error is kept in a slot of fixed size that its writer
/// never waits for: a message that finds the slot busy (another one being written or taken at that moment)
/// is dropped.
class FluidLog {
  public:
    /// Points FluidSynth's log at the slot (once per process).
    static void install();
    static void clear() { take(); }
    /// The latest error since the last clear; empty when there was none.
    static std::string take();
};

}  // namespace keyvora
