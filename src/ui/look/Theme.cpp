// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look/Theme.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTreeWidget>
#include <QWidget>

#include "ui/look/Pictures.h"

namespace keyvora {

namespace {

// Gives Qt widgets a dark, amber-accented look in three layers. applyTheme() sets a palette and
// font on a window, which the widgets below it inherit where they set nothing themselves.
// styleControls() then visits the widgets below a root and overrides that per control, first by
// the role property and otherwise by widget class. Two proxy styles do the custom painting:
// SliderStyle for horizontal scroll bars directly below the root, and PanelStyle, meant for the
// whole application, which hides signs of focus by passing on altered copies of the style options.
QPalette darkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x14, 0x16, 0x1e));
    p.setColor(QPalette::WindowText, QColor(0xe4, 0xe7, 0xef));
    p.setColor(QPalette::Base, QColor(0x0e, 0x10, 0x17));
    p.setColor(QPalette::AlternateBase, QColor(0x17, 0x1a, 0x24));
    p.setColor(QPalette::Text, QColor(0xe4, 0xe7, 0xef));
    p.setColor(QPalette::Button, QColor(0x2c, 0x31, 0x3f));
    p.setColor(QPalette::ButtonText, QColor(0xee, 0xf1, 0xf7));
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6a, 0x5a));
    p.setColor(QPalette::Light, QColor(0x4a, 0x51, 0x66));
    p.setColor(QPalette::Midlight, QColor(0x3a, 0x40, 0x52));
    p.setColor(QPalette::Mid, QColor(0x25, 0x29, 0x34));
    p.setColor(QPalette::Dark, QColor(0x0b, 0x0c, 0x11));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0xe8, 0x89, 0x1c));
    // Text on the amber highlight is almost black, because the light text used elsewhere would be
    // hard to read there.
    p.setColor(QPalette::HighlightedText, QColor(0x12, 0x0c, 0x04));
    p.setColor(QPalette::ToolTipBase, QColor(0x2c, 0x31, 0x3f));
    p.setColor(QPalette::ToolTipText, QColor(0xee, 0xf1, 0xf7));
    p.setColor(QPalette::Link, QColor(0xff, 0xae, 0x4a));
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x86, 0x96));
    // The calls above name no colour group and so set the disabled group too. The disabled shades
    // have to come after them, or they would be overwritten.
    const QColor disabledText(0x62, 0x67, 0x77);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x4a, 0x40, 0x30));
    return p;
}

// The size is in pixels rather than points, so text does not grow with the screen's dots per inch
// and keeps fitting controls laid out in pixels.
QFont font(const char* family, int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// Condensed type keeps a caption such as "Vibrato Delay = -64" inside a slider's width.
constexpr const char* kCondensed = "DejaVu Sans Condensed";
constexpr const char* kSans = "DejaVu Sans";

// Among rules of equal weight the later one wins: a checked button under the pointer keeps the
// #ffd08c border, not the hover one. The disabled rule sets only text and border, so a button both
// checked and disabled still shows the amber fill.
constexpr const char* kToggleStyle = R"(
QPushButton { color: #eef1f7;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #464e63, stop:1 #2a2f3c);
    border: 1px solid #5d6680; border-radius: 3px; padding: 0px 2px; }
QPushButton:hover { border-color: #ffa640; }
QPushButton:pressed, QPushButton:checked { color: #1a1104; border-color: #ffd08c;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffbd5c, stop:1 #e9841a); }
QPushButton:disabled { color: #62677a; border-color: #3a4050; }
)";

// A command button keeps light text when pressed: its caption is drawn by the button class itself.
constexpr const char* kCommandStyle = R"(
QPushButton { color: #eef1f7;
    background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #464e63, stop:1 #2a2f3c);
    border: 1px solid #5d6680; border-radius: 3px; padding: 0px 2px; }
QPushButton:hover { border-color: #ffa640; }
QPushButton:pressed { background-color: #9a5a14; border-color: #ffd08c; }
)";

// Computer-keyboard play: a grey toggle with white text.
constexpr const char* kKeyboardToggleStyle = R"(
QPushButton { color: white; background-color: rgb(128, 128, 128); font-family: "DejaVu Sans";
    font-size: 13px; font-weight: bold; border: 1px solid #c4c4c4; border-radius: 3px; }
QPushButton:hover { border-color: #ffa640; }
QPushButton:checked { background-color: rgb(104, 104, 104); border: 2px solid #ffa640; }
)";

// The sliders: a dark track that fills with amber up to an amber thumb, so a value reads at a glance.
class SliderStyle : public QProxyStyle {
  public:
    // Paints horizontal scroll bars from scratch; other controls, vertical bars and options of
    // another type go to the base style unchanged.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || bar->orientation != Qt::Horizontal) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool enabled = option->state & State_Enabled;
        // The rectangles come from the base style's layout, which this class does not alter, so
        // the painted parts stay where the scroll bar expects the mouse to hit them.
        const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        const QRect groove = subControlRect(control, option, SC_ScrollBarGroove, widget);
        // The painter belongs to the caller, so its pen, brush and render hints are put back at
        // the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillRect(option->rect, QColor(0x0b, 0x0d, 0x13));
        // The filled part runs from the groove's left end to the thumb, 4 pixels in from top and
        // bottom. With the groove at 18, the thumb at 60 and a height of 18 it is 42 by 10 pixels;
        // at the lowest value the thumb stands at the groove's start and the width is 0.
        painter->fillRect(
            QRect(groove.left(), groove.top() + 4, thumb.left() - groove.left(), groove.height() - 8),
            enabled ? QColor(0x9a, 0x5c, 0x18) : QColor(0x3a, 0x3e, 0x48));
        painter->setPen(QColor(0x3c, 0x43, 0x56));
        painter->setBrush(Qt::NoBrush);
        // With antialiasing, a line one pixel wide is sharp only when centred on pixels. The
        // half-pixel inset does that: a bar 100 pixels wide gets its edges at 0.5 and 99.5.
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        drawArrow(painter, subControlRect(control, option, SC_ScrollBarSubLine, widget), -1, enabled,
                  pressed(bar, SC_ScrollBarSubLine));
        drawArrow(painter, subControlRect(control, option, SC_ScrollBarAddLine, widget), +1, enabled,
                  pressed(bar, SC_ScrollBarAddLine));
        // The gradient is tied to the thumb's own top and bottom, so the shading spans its full
        // height whatever the bar's size.
        QLinearGradient shade(thumb.topLeft(), thumb.bottomLeft());
        shade.setColorAt(0, enabled ? QColor(0xff, 0xc4, 0x6a) : QColor(0x6a, 0x6f, 0x7c));
        shade.setColorAt(1, enabled ? QColor(0xe0, 0x80, 0x16) : QColor(0x4a, 0x4e, 0x5a));
        painter->setPen(enabled ? QColor(0xff, 0xdc, 0xa0) : QColor(0x5a, 0x5e, 0x6a));
        painter->setBrush(shade);
        painter->drawRoundedRect(QRectF(thumb).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
        painter->restore();
    }

  private:
    // Both tests are needed: activeSubControls can also name a part the pointer merely hovers
    // over, and State_Sunken alone does not tell which part is held down.
    static bool pressed(const QStyleOptionSlider* bar, SubControl part) {
        return (bar->activeSubControls & part) && (bar->state & State_Sunken);
    }

    // Draws an end button with its triangle, pointing left for direction -1 and right for +1. The
    // direction only mirrors the horizontal offsets, so both arrows have the same shape.
    static void drawArrow(QPainter* painter, const QRect& box, int direction, bool enabled, bool down) {
        painter->setPen(QColor(0x3c, 0x43, 0x56));
        painter->setBrush(down ? QColor(0x4a, 0x52, 0x68) : QColor(0x2a, 0x2f, 0x3c));
        painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        // The centre is taken from a QRectF because QRect::center() rounds to whole pixels and
        // would shift the arrow in a box of even size.
        const QPointF c = QRectF(box).center();
        // The triangle scales with the box height. A box 18 high gives h = 3.96: the tip lies 3.96
        // from the centre, the back edge 3.17 on the other side, and its corners 4.36 above and
        // below.
        const qreal h = box.height() * 0.22;
        const QPointF tip(c.x() + direction * h, c.y());
        const QPointF back1(c.x() - direction * h * 0.8, c.y() - h * 1.1);
        const QPointF back2(c.x() - direction * h * 0.8, c.y() + h * 1.1);
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? QColor(0xd8, 0xdc, 0xe6) : QColor(0x5a, 0x5e, 0x6a));
        painter->drawPolygon(QPolygonF({tip, back1, back2}));
    }
};

/// The platform's style, with the pictures it would read from image files at start-up (the menu bar's
/// overflow button) drawn instead: reading one loads every image format the system offers. It draws no
/// sign of the keyboard focus of its own (dotted frames, tinted outlines): the focus mark shows it, and
/// only when the focus comes from the keyboard.
class PanelStyle : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Returning without painting is what removes the dotted focus frame.
        if (element == PE_FrameFocusRect) return;
        const bool buttonPart = element == PE_PanelButtonCommand || element == PE_IndicatorRadioButton ||
                                element == PE_IndicatorCheckBox;
        if (buttonPart && (option->state & State_HasFocus)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                // The option is const and belongs to the caller, so the focus flag is cleared in a
                // copy. If the cast fails, the option goes on unchanged below.
                QStyleOptionButton unfocused(*button);
                unfocused.state &= ~State_HasFocus;
                QProxyStyle::drawPrimitive(element, &unfocused, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        // The cast succeeds only for combo box options, so other complex controls keep their focus
        // flag.
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (combo != nullptr && (combo->state & State_HasFocus)) {
            QStyleOptionComboBox unfocused(*combo);
            unfocused.state &= ~State_HasFocus;
            QProxyStyle::drawComplexControl(control, &unfocused, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton) return overflowIcon(Qt::Horizontal);
        if (icon == SP_ToolBarVerticalExtensionButton) return overflowIcon(Qt::Vertical);
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

}  // namespace

// Made without a base style, the proxy wraps the platform's default one. The caller receives
// ownership, which QApplication::setStyle takes over.
QStyle* createAppStyle() { return new PanelStyle; }

void applyTheme(QWidget* window) {
    window->setPalette(darkPalette());
    window->setFont(font(kSans, 12));
}

void styleControls(QWidget* root) {
    auto* sliderStyle = new SliderStyle;
    // QWidget::setStyle does not take ownership, so the one style shared by the sliders is
    // parented to root and deleted with it.
    sliderStyle->setParent(root);
    // The search is recursive and leaves out root itself. A widget with no role, or one not listed
    // here, falls through to the tests by class.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const QString role = widget->property(kRoleProperty).toString();
        if (role == "caption") {
            widget->setFont(font(kCondensed, 10));
        } else if (role == "title") {
            widget->setFont(font(kSans, 22, QFont::Bold));
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, QColor(0xff, 0xb0, 0x4a));
            widget->setPalette(palette);
        } else if (role == "text") {
            widget->setFont(font(kCondensed, 11));
        } else if (role == "toggle") {
            widget->setStyleSheet(kToggleStyle);
            // The toggle sheet names no font, so it is set here.
            widget->setFont(font(kCondensed, 11));
        } else if (role == "command") {
            widget->setStyleSheet(kCommandStyle);
            widget->setFont(font(kCondensed, 10));
        } else if (role == "keyboard") {
            // This sheet brings its own font family, size and weight, so no setFont() follows.
            widget->setStyleSheet(kKeyboardToggleStyle);
        } else if (qobject_cast<QRadioButton*>(widget)) {
            // The option's ring takes its outline from the window colour: a lighter one shows it.
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Window, QColor(0x8a, 0x93, 0xa8));
            palette.setColor(QPalette::Base, QColor(0x26, 0x2b, 0x38));
            widget->setPalette(palette);
            widget->setFont(font(kCondensed, 11));
        } else if (qobject_cast<QComboBox*>(widget)) {
            widget->setFont(font(kCondensed, 11));
        } else if (qobject_cast<QScrollBar*>(widget) && widget->parentWidget() == root) {
            // The sound sliders, not the scroll bars inside lists.
            widget->setStyle(sliderStyle);
        } else if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
            // The alternate rows take AlternateBase from the inherited palette, slightly lighter
            // than Base.
            list->setAlternatingRowColors(true);
        } else if (qobject_cast<QListWidget*>(widget)) {
            widget->setFont(font(kSans, 11));
        } else if (auto* bar = qobject_cast<QStatusBar*>(widget)) {
            QPalette palette = bar->palette();
            palette.setColor(QPalette::Window, QColor(0x1b, 0x1e, 0x29));
            bar->setPalette(palette);
            // A child widget fills its background from the palette only with this switched on;
            // without it the colour set above might not show.
            bar->setAutoFillBackground(true);
            bar->setFont(font(kSans, 11));
        }
    }
}

}  // namespace keyvora
