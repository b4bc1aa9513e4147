// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look/IconPainting.h"

#include <QLinearGradient>

namespace keyvora {

// Paints the application icon in a square of kIconUnits a side, whatever the image's pixel size.
// appIconImage scales the painter, paintAppIcon draws the body, and drawPianoKeys lays the keys
// over it, white ones first so that the black ones cover their edges.
void drawPianoKeys(QPainter& p, const QRectF& rect, int whiteKeys) {
    const qreal w = rect.width() / whiteKeys;
    p.setPen(QPen(QColor(40, 40, 48), 1));
    for (int i = 0; i < whiteKeys; ++i) {
        QLinearGradient g(0, rect.top(), 0, rect.bottom());
        g.setColorAt(0, QColor(250, 248, 240));
        g.setColorAt(1, QColor(205, 200, 190));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect.left() + i * w, rect.top(), w - 1, rect.height()), 2, 2);
    }
    // One octave from C: no black key follows the third or seventh white key. Four white keys get
    // two black ones, after the first and second.
    static const bool kBlackAfter[7] = {true, true, false, true, true, true, false};
    p.setBrush(QColor(20, 20, 26));
    for (int i = 0; i < whiteKeys - 1; ++i) {
        if (!kBlackAfter[i % 7]) continue;
        // Centred on the line between two white keys, as 0.65 plus half of 0.7 is 1.
        p.drawRoundedRect(QRectF(rect.left() + (i + 0.65) * w, rect.top(), w * 0.7, rect.height() * 0.6), 1.5,
                          1.5);
    }
}

void paintAppIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, kIconUnits);
    body.setColorAt(0, QColor(255, 184, 80));
    body.setColorAt(1, QColor(226, 118, 18));
    p.setBrush(body);
    p.setPen(QPen(QColor(120, 60, 8), 1));
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    drawPianoKeys(p, QRectF(5, 9, 22, 17), 4);
}

QImage appIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(qreal(size) / kIconUnits, qreal(size) / kIconUnits);
    paintAppIcon(p);
    return image;
}

}  // namespace keyvora
