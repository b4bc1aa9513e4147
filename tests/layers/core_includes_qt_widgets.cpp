// Must not compile: a logic file that includes a Qt Widgets header, which Qt Core's include folder reaches.
#include <QtWidgets/QWidget>
