// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look/Pictures.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <utility>
#include <vector>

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

constexpr int kWidth = kBackgroundSize.width();
constexpr int kHeight = kBackgroundSize.height();

struct Rgb {
    float r, g, b;
};

/// colour laid over under at the given opacity, as a painter's source-over does.
constexpr Rgb over(Rgb under, Rgb colour, float alpha) {
    return {under.r + (colour.r - under.r) * alpha, under.g + (colour.g - under.g) * alpha,
            under.b + (colour.b - under.b) * alpha};
}

/// A round glow: its colour at opacity `strength` in the centre, fading evenly to nothing at `radius`.
struct Glow {
    float x, y, radius, strength;
    Rgb colour;
};
// A warm glow behind the keyboard and a cool one in the upper corner.
constexpr Glow kWarm{kWidth * 0.5f, kHeight * 1.05f, kWidth * 0.6f, 60.0f / 255, {255, 140, 30}};
constexpr Glow kCool{kWidth * 0.9f, 0, kWidth * 0.45f, 34.0f / 255, {80, 140, 255}};
// A thin amber rule along the top edge, brightest in the middle.
constexpr Rgb kRule{255, 150, 40};
constexpr float kRuleStrength = 150.0f / 255;

/// Slow sound waves drawn across the panel in thin light, all three in one colour, in the rows from
/// kWavesTop.
constexpr Rgb kWaveColour{255, 170, 80};
constexpr int kWavesTop = 335;
constexpr int kWavesRows = 84;

/// What every paint of the background shares, computed once.
struct BackgroundTables {
    /// What every pixel of a row shares: a deep night-blue panel, darkest at the foot where the keys stand,
    /// and a brushed-metal grain of faint light rows every other pixel.
    std::array<Rgb, kHeight> rows{};
    /// How strongly the rule along the top edge covers each column.
    std::array<float, kWidth> rule{};
    /// How strongly the waves cover each pixel of their rows (Format_Alpha8).
    QImage waves;
};

BackgroundTables computeTables() {
    BackgroundTables tables;
    constexpr Rgb top{26, 30, 46};
    constexpr Rgb middle{15, 17, 27};
    constexpr Rgb foot{6, 7, 11};
    constexpr float kMiddleAt = 0.55f;
    for (int y = 0; y < kHeight; ++y) {
        const float t = (static_cast<float>(y) + 0.5f) / kHeight;
        Rgb colour = t < kMiddleAt ? over(top, middle, t / kMiddleAt)
                                   : over(middle, foot, (t - kMiddleAt) / (1 - kMiddleAt));
        if (y % 2 == 0) colour = over(colour, {255, 255, 255}, ((y / 2) % 3 == 0 ? 6.0f : 3.0f) / 255);
        tables.rows[static_cast<std::size_t>(y)] = colour;
    }
    for (int x = 0; x < kWidth; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        tables.rule[static_cast<std::size_t>(x)] = kRuleStrength * (1 - std::abs(2 * px / kWidth - 1));
    }
    QImage waves(kWidth, kWavesRows, QImage::Format_ARGB32_Premultiplied);
    waves.fill(Qt::transparent);
    QPainter p(&waves);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.translate(0, -kWavesTop);
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        const qreal base = kHeight * (0.62 + 0.05 * wave);
        const qreal amplitude = 14.0 - 3.0 * wave;
        path.moveTo(0, base);
        for (int x = 0; x <= kWidth; x += 4) {
            path.lineTo(x, base + amplitude * std::sin(x / (70.0 + 15.0 * wave) + wave * 1.3));
        }
        p.setPen(QPen(QColor(255, 170, 80, 26 - 6 * wave), 1.2));
        p.drawPath(path);
    }
    p.end();
    tables.waves = waves.convertToFormat(QImage::Format_Alpha8);
    return tables;
}

const BackgroundTables& tables() {
    static const BackgroundTables computed = computeTables();
    return computed;
}

/// Computes the picture's pixels of columns [x0, x0 + width) and rows [y0, y0 + height) into pixels. Each
/// layer is a mix towards its colour, so every channel stays within 0 to 255 without clamping, and the
/// loop over a row has no branch: the compiler computes several pixels at once.
void computeRows(QRgb* pixels, int x0, int y0, int width, int height) {
    static const std::array<std::uint8_t, kWidth> noWave{};
    static const std::array<float, kWidth> noRule{};
    const BackgroundTables& shared = tables();
    const float warmReach = 1 / kWarm.radius;
    const float coolReach = 1 / kCool.radius;
    for (int y = y0; y < y0 + height; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        const float warmDy2 = (py - kWarm.y) * (py - kWarm.y);
        const float coolDy2 = (py - kCool.y) * (py - kCool.y);
        const Rgb base = shared.rows[static_cast<std::size_t>(y)];
        const std::uint8_t* wave =
            (y >= kWavesTop && y < kWavesTop + kWavesRows ? shared.waves.constScanLine(y - kWavesTop)
                                                          : noWave.data()) +
            x0;
        const float* rule = (y == 0 ? shared.rule.data() : noRule.data()) + x0;
        QRgb* row = pixels + static_cast<std::ptrdiff_t>(y - y0) * width;
        for (int i = 0; i < width; ++i) {
            const float px = static_cast<float>(x0 + i) + 0.5f;
            const float warmDx = px - kWarm.x;
            const float coolDx = px - kCool.x;
            const float warm =
                kWarm.strength * std::max(0.0f, 1 - std::sqrt(warmDx * warmDx + warmDy2) * warmReach);
            const float cool =
                kCool.strength * std::max(0.0f, 1 - std::sqrt(coolDx * coolDx + coolDy2) * coolReach);
            Rgb colour = over(base, kWarm.colour, warm);
            colour = over(colour, kCool.colour, cool);
            colour = over(colour, kWaveColour, static_cast<float>(wave[i]) * (1.0f / 255));
            colour = over(colour, kRule, rule[i]);
            row[i] = 0xff000000u | static_cast<QRgb>(static_cast<int>(colour.r + 0.5f)) << 16 |
                     static_cast<QRgb>(static_cast<int>(colour.g + 0.5f)) << 8 |
                     static_cast<QRgb>(static_cast<int>(colour.b + 0.5f));
        }
    }
}

}  // namespace

void computeBackgroundAhead() {
    static const std::future<void> computing = std::async(std::launch::async, [] { tables(); });
}

void paintBackground(QPainter& painter, const QRect& area) {
    const QRect picture = area & QRect(QPoint(0, 0), kBackgroundSize);
    if (picture != area) painter.fillRect(area, Qt::black);
    if (picture.isEmpty()) return;
    // In bands of at most 64 KiB, so that a whole window's paint needs no large buffer.
    const int width = picture.width();
    const int bandRows = std::max(1, 16384 / width);
    std::vector<QRgb> band(static_cast<std::size_t>(width) * static_cast<std::size_t>(bandRows));
    for (int y = picture.top(); y <= picture.bottom(); y += bandRows) {
        const int rows = std::min(bandRows, picture.bottom() + 1 - y);
        computeRows(band.data(), picture.left(), y, width, rows);
        painter.drawImage(QPoint(picture.left(), y),
                          QImage(reinterpret_cast<const uchar*>(band.data()), width, rows,
                                 width * static_cast<int>(sizeof(QRgb)), QImage::Format_RGB32));
    }
}

namespace {

/// An icon drawn at whatever size is asked for, keeping no picture of its own: the window system and the
/// style take the sizes they need and let them go.
class DrawnIcon : public QIconEngine {
  public:
    using Draw = std::function<QImage(int size)>;

    DrawnIcon(Draw draw, QList<QSize> sizes) : draw_(std::move(draw)), sizes_(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        QPixmap drawn = QPixmap::fromImage(draw_(side));
        if (mode == QIcon::Normal || mode == QIcon::Active) return drawn;
        // Disabled and selected looks come from the style, as for an icon loaded from a file.
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
        return generated.isNull() ? drawn : generated;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QIconEngine* clone() const override { return new DrawnIcon(*this); }
    QString key() const override { return QStringLiteral("KeyvoraDrawnIcon"); }

  private:
    Draw draw_;
    QList<QSize> sizes_;
};

QList<QSize> squares(std::initializer_list<int> sides) {
    QList<QSize> sizes;
    for (int side : sides) sizes.append(QSize(side, side));
    return sizes;
}

/// Two light chevrons pointing right (or down), on a transparent square.
QImage overflowChevrons(int size, bool down) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    if (down) {
        p.translate(16, 0);
        p.rotate(90);
    }
    p.setPen(QPen(QColor(0xe4, 0xe7, 0xef), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (qreal x : {4.0, 8.5}) p.drawPolyline(QPolygonF({{x, 4.0}, {x + 3.5, 8.0}, {x, 12.0}}));
    return image;
}

}  // namespace

// The sizes a window's icon is drawn at when the window is made. A larger one costs the making several
// milliseconds (drawn, then sent to the window system); the installed icon files serve the desktop's
// launchers at larger sizes.
QIcon appIcon() { return QIcon(new DrawnIcon(appIconImage, squares({16, 32, 48, 64}))); }

QIcon overflowIcon(Qt::Orientation orientation) {
    const bool down = orientation == Qt::Vertical;
    return QIcon(new DrawnIcon([down](int size) { return overflowChevrons(size, down); }, squares({16, 32})));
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
