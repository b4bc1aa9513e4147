// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the synthesizer's logic that includes FluidSynth.
#include <fluidsynth.h>
