// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a logic file that includes JACK.
#include <jack/jack.h>
