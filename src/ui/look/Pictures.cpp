// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look/Pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <future>

#include "ui/look/IconPainting.h"

namespace keyvora {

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

    drawPianoKeys(p, QRectF(20, size.height() * 0.58, size.width() - 40, size.height() * 0.28), 22);
    return pixmap;
}

namespace {

/// The main window's background. Painting on an image needs no window system, so any thread may draw it.
QImage drawBackground() {
    constexpr int kWidth = 1000;
    constexpr int kHeight = 565;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // A deep night-blue panel, darkest at the foot where the keys stand.
    QLinearGradient panel(0, 0, 0, kHeight);
    panel.setColorAt(0, QColor(26, 30, 46));
    panel.setColorAt(0.55, QColor(15, 17, 27));
    panel.setColorAt(1, QColor(6, 7, 11));
    p.fillRect(image.rect(), panel);

    // Brushed-metal grain: faint rows every other pixel, filled whole (no smoothing to compute: the
    // picture is drawn while the window first shows).
    for (int y = 0; y < kHeight; y += 2) {
        p.fillRect(QRect(0, y, kWidth, 1), QColor(255, 255, 255, (y / 2) % 3 == 0 ? 6 : 3));
    }

    // A warm glow behind the keyboard and a cool one in the upper corner.
    QRadialGradient warm(kWidth * 0.5, kHeight * 1.05, kWidth * 0.6);
    warm.setColorAt(0, QColor(255, 140, 30, 60));
    warm.setColorAt(1, QColor(255, 140, 30, 0));
    p.fillRect(image.rect(), warm);
    QRadialGradient cool(kWidth * 0.9, 0, kWidth * 0.45);
    cool.setColorAt(0, QColor(80, 140, 255, 34));
    cool.setColorAt(1, QColor(80, 140, 255, 0));
    p.fillRect(image.rect(), cool);

    // Slow sound waves drawn across the panel in thin light.
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        const qreal base = kHeight * (0.62 + 0.05 * wave);
        const qreal amplitude = 14.0 - 3.0 * wave;
        path.moveTo(0, base);
        for (int x = 0; x <= kWidth; x += 4) {
            path.lineTo(x, base + amplitude * std::sin(x / (70.0 + 15.0 * wave) + wave * 1.3));
        }
        p.setPen(QPen(QColor(255, 170, 80, 26 - 6 * wave), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    // A thin amber rule along the top edge.
    QLinearGradient rule(0, 0, kWidth, 0);
    rule.setColorAt(0, QColor(255, 150, 40, 0));
    rule.setColorAt(0.5, QColor(255, 150, 40, 150));
    rule.setColorAt(1, QColor(255, 150, 40, 0));
    p.fillRect(QRect(0, 0, kWidth, 1), rule);
    return image;
}

/// The background drawn on a thread of its own, once drawBackgroundPictureAhead() has started it.
std::shared_future<QImage>& backgroundAhead() {
    static std::shared_future<QImage> drawing;
    return drawing;
}

}  // namespace

void drawBackgroundPictureAhead() {
    std::shared_future<QImage>& drawing = backgroundAhead();
    if (!drawing.valid()) drawing = std::async(std::launch::async, drawBackground).share();
}

const QPixmap& backgroundPicture() {
    static const QPixmap picture = [] {
        const std::shared_future<QImage>& drawing = backgroundAhead();
        return QPixmap::fromImage(drawing.valid() ? drawing.get() : drawBackground());
    }();
    return picture;
}

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

QCursor pointerCursor() {
    // An arrow in the program's amber with a dark rim, readable on the dark panel and on light lists.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 19);
    arrow.lineTo(5.5, 15);
    arrow.lineTo(9, 22.5);
    arrow.lineTo(12, 21);
    arrow.lineTo(8.5, 13.5);
    arrow.lineTo(14.5, 13.5);
    arrow.closeSubpath();
    QLinearGradient fill(0, 0, 0, 22);
    fill.setColorAt(0, QColor(255, 200, 110));
    fill.setColorAt(1, QColor(236, 132, 24));
    p.setPen(QPen(QColor(20, 14, 6), 1.3));
    p.setBrush(fill);
    p.drawPath(arrow);
    return QCursor(pixmap, 1, 1);
}

}  // namespace keyvora
