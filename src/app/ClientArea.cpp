// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ClientArea.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/look/Pictures.h"

namespace keyvora {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void ClientArea::setFrames(std::vector<Frame> frames) {
    frames_ = std::move(frames);
    update();
}

void ClientArea::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The picture unscaled from the widget's own top-left corner, black beyond it.
    paintBackground(painter, event->rect());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Frame& frame : frames_) {
        QColor fill = frame.colour;
        fill.setAlpha(22);
        painter.setPen(QPen(frame.colour, 1));
        painter.setBrush(fill);
        // The outline stays inside the frame's own pixels, so neighbouring frames do not share a line.
        painter.drawRect(frame.rect.adjusted(0, 0, -1, -1));
    }
}

CoverPanel::CoverPanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
}

void CoverPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintBackground(painter, event->rect());
}

void CoverPanel::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CoverPanel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CoverPanel::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CoverPanel::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CoverPanel::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace keyvora
