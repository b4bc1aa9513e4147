// Must not compile: a logic file that includes RtMidi.
#include <rtmidi/RtMidi.h>
