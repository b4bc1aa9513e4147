// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a logic file that includes a backend header.
#include "backends/ports/BuiltInSynth.h"
