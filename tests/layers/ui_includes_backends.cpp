// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a widget file that includes a backend header.
#include "backends/rtmidi/RtMidiOut.h"
