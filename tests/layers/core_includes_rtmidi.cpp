// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a logic file that includes RtMidi.
#include <rtmidi/RtMidi.h>
