// Must not compile: a logic file that includes a widget header.
#include "ui/sound/SoundPanel.h"
