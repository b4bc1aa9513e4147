// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: the built-in synthesizer that includes the main window's header.
#include "app/Form1.h"
