// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the built-in synthesizer that includes a backend header.
#include "backends/jack/JackProbe.h"
