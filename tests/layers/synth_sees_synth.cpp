// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: the built-in synthesizer may include its own folders and the logic.
#include "synth/output/SynthOut.h"
