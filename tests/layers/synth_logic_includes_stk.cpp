// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the synthesizer's logic that includes STK.
#include <stk/Stk.h>
