// Must not compile: a backend file that includes a widget header.
#include "ui/recorder/RecorderPanel.h"
