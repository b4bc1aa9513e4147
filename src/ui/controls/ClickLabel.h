// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A caption label that reports a click (left button pressed and released on it); slider captions restore
// their slider's default through it.

#include <QLabel>

namespace keyvora {

/// A label with a click event: the left button goes down on the label and comes up over it again; a
/// release away from the label clicks nothing. A caption too long for the label is drawn in a smaller type so
/// the parameter's name and value stay whole.
class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

    /// The type a caption is drawn in: font itself, or a smaller size of it (down to 8 pixels) when the
    /// text is wider than width.
    static QFont fittingFont(QFont font, const QString& text, int width);

  signals:
    /// The left mouse button went down on the label and came up over it.
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool pressed_ = false;  ///< the left button went down on the label and has not come up yet
};

}  // namespace keyvora
