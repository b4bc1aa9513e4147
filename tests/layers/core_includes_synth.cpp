// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a logic file that includes the built-in synthesizer.
#include "synth/xg/XgLayer.h"
