// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The focus mark: an outline on the control that has the keyboard focus, shown while the focus came (or
// is used) from the keyboard and never after a mouse click.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

namespace keyvora {

/// Dynamic property of a control that draws its own focus mark inside itself (the keyboard group marks its
/// focused key): the focus mark leaves it alone and sets kFocusMarkShownProperty on it instead.
inline constexpr const char* kOwnFocusMarkProperty = "keyvoraOwnFocusMark";
/// Dynamic property the focus mark sets on a control with kOwnFocusMarkProperty: true while its mark shows.
/// Setting it sends the control a QEvent::DynamicPropertyChange.
inline constexpr const char* kFocusMarkShownProperty = "keyvoraFocusMarkShown";

/// The mark's two colours: a light band that stands out from the dark panel and dark controls, and a dark
/// line that stands out from light ones (a checked toggle, a selected row, a slider's thumb). The two
/// reach 19:1 against each other, so one of them reaches 3:1 against any colour next to the mark.
QColor focusMarkLight();
QColor focusMarkDark();

/// Width of the mark's light band, in pixels; the dark line inside it is one pixel.
inline constexpr int kFocusMarkWidth = 2;

/// Draws the mark on the edge of `area`: the light band kFocusMarkWidth pixels wide along its edge, the
/// dark line inside it.
void paintFocusMark(QPainter& painter, const QRect& area);
/// Draws a one-colour outline kFocusMarkWidth pixels wide on the edge of `area`: the mark of a control
/// that knows which colour stands out on it (a key of the on-screen keyboard).
void paintFocusOutline(QPainter& painter, const QRect& area, const QColor& colour);

/// Shows the focus mark on whichever control of the application has the keyboard focus, while the last
/// way the user moved or used the focus was the keyboard (Tab, Shift+Tab, the arrows, Home, End, Page Up
/// and Down, Space, Return, F10, Alt with a letter), like a web page's `:focus-visible`. A mouse press
/// makes it the mouse: focus that a click gives, or that is handed on after one, shows no mark. The mark
/// lies on the control's own edge, inside the part of it that no other control covers, so it never moves,
/// resizes or covers anything else; controls that only take the focus from a program (not from Tab) are
/// not marked.
class FocusMark : public QObject {
    Q_OBJECT
  public:
    /// The application's focus mark, made on first use.
    static FocusMark& instance();

    /// Looks again at the control in focus: for a change of its focus policy or visibility.
    void refresh();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FocusMark();
    void setFromKeyboard(bool fromKeyboard);
    void show(QWidget* control);
    void hide();

    bool fromKeyboard_ = true;
    QPointer<QWidget> marked_;
};

}  // namespace keyvora
