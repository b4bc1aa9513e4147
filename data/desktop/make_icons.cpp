// SPDX-License-Identifier: GPL-3.0-or-later
// Draws Keyvora's icon files for the desktop's icon theme from the program's own drawing of its icon.
// Usage: make_icons FOLDER NAME SIZE...
// writes FOLDER/hicolor/SIZExSIZE/apps/NAME.png for each SIZE and FOLDER/hicolor/scalable/apps/NAME.svg.

#include <QDir>
#include <QFont>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/look/IconPainting.h"

namespace {

bool writePng(const QString& folder, const QString& name, int size) {
    const QString dir = QString("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    return QDir().mkpath(dir) && keyvora::appIconImage(size).save(dir + "/" + name + ".png", "PNG");
}

bool writeSvg(const QString& folder, const QString& name) {
    const QString dir = folder + "/hicolor/scalable/apps";
    if (!QDir().mkpath(dir)) return false;
    QSvgGenerator svg;
    svg.setFileName(dir + "/" + name + ".svg");
    svg.setSize(QSize(keyvora::kIconUnits, keyvora::kIconUnits));
    svg.setViewBox(QRect(0, 0, keyvora::kIconUnits, keyvora::kIconUnits));
    svg.setTitle("Keyvora");
    svg.setDescription("An amber tile with four piano keys");
    QPainter p;
    if (!p.begin(&svg)) return false;
    // The icon has no text, but the SVG writer records the painter's font with every shape: without a
    // running application that font would be an invalid one.
    p.setFont(QFont("sans-serif", 9));
    keyvora::paintAppIcon(p);
    return p.end();
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: make_icons FOLDER NAME SIZE...\n");
        return 2;
    }
    const QString& folder = args[1];
    const QString& name = args[2];
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool isNumber = false;
        const int size = args[i].toInt(&isNumber);
        if (!isNumber || size <= 0 || !writePng(folder, name, size)) {
            std::fprintf(stderr, "make_icons: cannot write the %s pixel icon\n", qPrintable(args[i]));
            return 1;
        }
    }
    if (!writeSvg(folder, name)) {
        std::fprintf(stderr, "make_icons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
