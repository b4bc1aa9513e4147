#include "app/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace keyvora {

namespace {

// A row of piano keys across rect, white keys with black keys over them.
void drawKeys(QPainter& p, const QRectF& rect, int whiteKeys) {
    const qreal w = rect.width() / whiteKeys;
    p.setPen(QPen(QColor(40, 40, 48), 1));
    for (int i = 0; i < whiteKeys; ++i) {
        QLinearGradient g(0, rect.top(), 0, rect.bottom());
        g.setColorAt(0, QColor(250, 248, 240));
        g.setColorAt(1, QColor(205, 200, 190));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(rect.left() + i * w, rect.top(), w - 1, rect.height()), 2, 2);
    }
    static const bool kBlackAfter[7] = {true, true, false, true, true, true, false};
    p.setBrush(QColor(20, 20, 26));
    for (int i = 0; i < whiteKeys - 1; ++i) {
        if (!kBlackAfter[i % 7]) continue;
        p.drawRoundedRect(QRectF(rect.left() + (i + 0.65) * w, rect.top(), w * 0.7, rect.height() * 0.6), 1.5, 1.5);
    }
}

}  // namespace

QPixmap splashPicture(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(18, 22, 38));
    sky.setColorAt(1, QColor(6, 8, 14));
    p.fillRect(pixmap.rect(), sky);

    QRadialGradient glow(size.width() * 0.5, size.height() * 0.38, size.width() * 0.55);
    glow.setColorAt(0, QColor(255, 140, 30, 90));
    glow.setColorAt(1, QColor(255, 140, 30, 0));
    p.fillRect(pixmap.rect(), glow);

    QFont title("DejaVu Sans", 44, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(255, 170, 60));
    p.drawText(QRect(0, size.height() * 0.14, size.width(), 70), Qt::AlignHCenter, "Keyvora");
    QFont sub("DejaVu Sans", 11);
    p.setFont(sub);
    p.setPen(QColor(200, 205, 220));
    p.drawText(QRect(0, size.height() * 0.14 + 72, size.width(), 24), Qt::AlignHCenter,
               "Play and shape your XG tone generator");

    drawKeys(p, QRectF(20, size.height() * 0.58, size.width() - 40, size.height() * 0.28), 22);
    return pixmap;
}

const QPixmap& backgroundPicture() {
    static const QPixmap picture = [] {
        QPixmap pixmap(1000, 565);
        QPainter p(&pixmap);
        QLinearGradient g(0, 0, 0, 565);
        g.setColorAt(0, QColor(22, 26, 40));
        g.setColorAt(1, QColor(8, 10, 16));
        p.fillRect(pixmap.rect(), g);
        return pixmap;
    }();
    return picture;
}

QIcon appIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 140, 30));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    drawKeys(p, QRectF(5, 8, 22, 18), 4);
    return QIcon(pixmap);
}

QCursor pointerCursor() { return QCursor(Qt::ArrowCursor); }

}  // namespace keyvora
