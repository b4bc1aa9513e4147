// Must not compile: a logic file that includes libsndfile.
#include <sndfile.h>
