// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the program draws for itself: the window's background, computed for each painted area,
// the icon drawn at each size asked for, and the menu bar that reads no image file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <cmath>
#include <cstdlib>

#include "ui/look/IconPainting.h"
#include "ui/look/Pictures.h"
#include "ui/look/Theme.h"

namespace keyvora {
namespace {

// The background as a painter draws it with gradients and paths: a night-blue panel darkening to the foot,
// faint light rows every other pixel, a warm glow behind the keys, a cool one in the upper right corner,
// three thin amber waves and an amber rule along the top edge.
QImage painterDrawnBackground() {
    constexpr int w = 1000;
    constexpr int h = 565;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, 0, h);
    panel.setColorAt(0, QColor(26, 30, 46));
    panel.setColorAt(0.55, QColor(15, 17, 27));
    panel.setColorAt(1, QColor(6, 7, 11));
    p.fillRect(image.rect(), panel);
    for (int y = 0; y < h; y += 2)
        p.fillRect(QRect(0, y, w, 1), QColor(255, 255, 255, (y / 2) % 3 == 0 ? 6 : 3));
    QRadialGradient warm(w * 0.5, h * 1.05, w * 0.6);
    warm.setColorAt(0, QColor(255, 140, 30, 60));
    warm.setColorAt(1, QColor(255, 140, 30, 0));
    p.fillRect(image.rect(), warm);
    QRadialGradient cool(w * 0.9, 0, w * 0.45);
    cool.setColorAt(0, QColor(80, 140, 255, 34));
    cool.setColorAt(1, QColor(80, 140, 255, 0));
    p.fillRect(image.rect(), cool);
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        const qreal base = h * (0.62 + 0.05 * wave);
        const qreal amplitude = 14.0 - 3.0 * wave;
        path.moveTo(0, base);
        for (int x = 0; x <= w; x += 4)
            path.lineTo(x, base + amplitude * std::sin(x / (70.0 + 15.0 * wave) + wave * 1.3));
        p.setPen(QPen(QColor(255, 170, 80, 26 - 6 * wave), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, QColor(255, 150, 40, 0));
    rule.setColorAt(0.5, QColor(255, 150, 40, 150));
    rule.setColorAt(1, QColor(255, 150, 40, 0));
    p.fillRect(QRect(0, 0, w, 1), rule);
    return image;
}

int largestStep(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QImage paintedOn(QSize size, const QRect& area) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintBackground(painter, area);
    return image;
}

// The painter rounds each of its layers to whole steps, so its picture may differ from the computed one by
// a few steps; a misplaced glow, row or wave differs by far more.
TEST(Background, IsThePaintersPictureWithinThreeStepsAndBlackBeyondIt) {
    const QImage expected = painterDrawnBackground();
    const QImage shown = paintedOn(QSize(1020, 580), QRect(0, 0, 1020, 580));
    int worst = 0;
    for (int y = 0; y < 580; ++y) {
        for (int x = 0; x < 1020; ++x) {
            if (x < 1000 && y < 565) {
                worst = std::max(worst, largestStep(shown.pixel(x, y), expected.pixel(x, y)));
            } else {
                ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            }
        }
    }
    EXPECT_LE(worst, 3);
    // Not a flat panel: the glow behind the keys is warm, the top of the panel blue, the rule amber.
    const QRgb foot = shown.pixel(500, 560);
    const QRgb top = shown.pixel(100, 40);
    const QRgb rule = shown.pixel(500, 0);
    EXPECT_GT(qRed(foot), qBlue(foot));
    EXPECT_GT(qBlue(top), qRed(top));
    EXPECT_GT(qRed(rule), 100);
}

// A paint of part of the window shows the same pixels there as a paint of the whole, and nothing outside:
// areas at the picture's edges, across the waves and one pixel wide.
TEST(Background, APartPaintedIsThatPartOfTheWholeAndNothingElse) {
    const QSize size(1010, 575);
    const QImage whole = paintedOn(size, QRect(QPoint(0, 0), size));
    for (const QRect& area : {QRect(0, 0, 1, 1), QRect(123, 330, 77, 95), QRect(990, 560, 20, 15),
                              QRect(400, 377, 1, 40), QRect(0, 300, 1010, 3), QRect(37, 0, 1, 575)}) {
        const QImage part = paintedOn(size, area);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = area.contains(x, y) ? whole.pixel(x, y) : qRgb(255, 255, 255);
                if (part.pixel(x, y) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
    }
}

// A window offers the window system its icon at 16 to 64 pixels; any size asked for is the icon drawn at
// that size, not a smaller one scaled up.
TEST(AppIcon, OffersSixteenToSixtyFourPixelsAndDrawsEachSizeAskedFor) {
    const QIcon icon = appIcon();
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}}));
    for (int side : {16, 32, 48, 64, 256}) {
        SCOPED_TRACE(side);
        const QImage drawn = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied), appIconImage(side));
    }
}

bool imageFormatPluginLoaded() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/imageformats/");
}

// Reading any picture file makes Qt load every image format plug-in of the system to find the file's
// format; a main window with a menu bar under the program's style reads none. Its overflow button, shown
// when the window is too narrow for the menus, carries drawn chevrons.
TEST(AppStyle, AMenuBarReadsNoPictureFileAndItsOverflowButtonHasChevrons) {
    ASSERT_FALSE(imageFormatPluginLoaded());
    QApplication::setStyle(createAppStyle());
    QMainWindow window;
    for (const char* title :
         {"&File", "MIDI Device", "MIDI &Input", "Base Note", "Channel", "&Mode", "&Help"}) {
        window.menuBar()->addMenu(title);
    }
    window.resize(120, 80);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(imageFormatPluginLoaded());

    const QImage chevrons = QApplication::style()
                                ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                                .pixmap(16, 16)
                                .toImage();
    ASSERT_FALSE(chevrons.isNull());
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) lit += qAlpha(chevrons.pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 10);
    EXPECT_FALSE(imageFormatPluginLoaded());
}

}  // namespace
}  // namespace keyvora
