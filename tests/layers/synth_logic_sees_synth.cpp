// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: the synthesizer's logic may include the synthesizer's folders and the logic layer.
#include "synth/xg/XgLayer.h"
