// SPDX-License-Identifier: GPL-3.0-or-later
// Must not compile: a logic file that includes a Qt Gui header, which Qt Core's include folder reaches.
#include <QtGui/QColor>
