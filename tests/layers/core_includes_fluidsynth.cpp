// Must not compile: a logic file that includes FluidSynth.
#include <fluidsynth.h>
