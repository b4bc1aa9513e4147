#include "ui/controls/ClickLabel.h"

#include <QMouseEvent>
#include <QPainter>

namespace keyvora {

namespace {
// The smallest type a caption shrinks to; below it the caption is clipped instead.
constexpr int kSmallestPixelSize = 8;
}  // namespace

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mousePressEvent(event);
}

QFont ClickLabel::fittingFont(QFont font, const QString& text, int width) {
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    while (size > kSmallestPixelSize && QFontMetrics(font).horizontalAdvance(text) > width) {
        font.setPixelSize(--size);
    }
    return font;
}

void ClickLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(fittingFont(font(), text(), contentsRect().width()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), text());
}

}  // namespace keyvora
