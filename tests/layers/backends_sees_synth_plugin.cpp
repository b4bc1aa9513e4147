// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: a backend file may include the built-in synthesizer's plug-in interface.
#include "synth/plugin/SynthPlugin.h"
