// Must not compile: a logic file that includes STK.
#include <stk/Stk.h>
