// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: the built-in synthesizer may include the backends and the logic.
#include "backends/synth/SynthOut.h"
