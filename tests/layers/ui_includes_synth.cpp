// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a widget file that includes the built-in synthesizer.
#include "synth/dsp/XgMixer.h"
