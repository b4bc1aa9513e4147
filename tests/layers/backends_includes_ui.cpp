// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a backend file that includes a widget header.
#include "ui/recorder/RecorderPanel.h"
