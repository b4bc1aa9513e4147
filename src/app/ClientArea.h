// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The surfaces of the main window: the client area with its background picture and group frames, and
// the cover panels that hide groups of controls in simple mode.

#include <QColor>
#include <QRect>
#include <QWidget>
#include <vector>

namespace keyvora {

/// The main window's client area: black, the background picture unscaled from its top-left corner,
/// and the coloured group frames drawn beneath every control.
class ClientArea : public QWidget {
    Q_OBJECT
  public:
    /// A rectangle outline in pixels.
    struct Frame {
        QRect rect;
        QColor colour;
    };

    explicit ClientArea(QWidget* parent = nullptr);

    void setFrames(std::vector<Frame> frames);
    const std::vector<Frame>& frames() const { return frames_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Frame> frames_;
};

/// A cover panel `picHider`: shows the background picture unscaled from the panel's own top-left
/// corner, and takes every mouse action on it so nothing beneath is reached.
class CoverPanel : public QWidget {
    Q_OBJECT
  public:
    explicit CoverPanel(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

}  // namespace keyvora
