// Compiles: a logic file may include the logic layer.
#include "core/performance/ChordTable.h"
