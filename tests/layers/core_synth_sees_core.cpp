// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: the synthesizer's logic may include the logic layer.
#include "core/synth/XgLayer.h"
