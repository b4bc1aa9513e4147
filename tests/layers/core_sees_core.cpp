// SPDX-License-Identifier: GPL-3.0-or-later
// Compiles: a logic file may include the logic layer.
#include "core/performance/ChordTable.h"
