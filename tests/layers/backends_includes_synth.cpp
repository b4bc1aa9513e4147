// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a backend file that includes the built-in synthesizer's insides (the backends load it
// as a plug-in library and see its interface alone).
#include "synth/xg/XgLayer.h"
