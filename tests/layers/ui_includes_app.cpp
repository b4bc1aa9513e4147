// Must not compile: a widget file that includes the main window's header.
#include "app/Form1.h"
