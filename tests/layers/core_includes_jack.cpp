// Must not compile: a logic file that includes JACK.
#include <jack/jack.h>
