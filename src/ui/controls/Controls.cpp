// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controls/Controls.h"

#include <QAction>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace keyvora {

// Builds toggle buttons, wires checkable menu items to handlers and paints push buttons with
// wrapped captions.
QPushButton* makeToggle(QWidget* parent, const char* name, const QString& caption, const TwipsRect& rect) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setProperty(kRoleProperty, "toggle");
    button->setGeometry(twipsRect(rect));
    return button;
}

void connectCheckItem(QAction* item, QObject* context, std::function<void()> handler) {
    QObject::connect(item, &QAction::triggered, context, [item, handler = std::move(handler)](bool checked) {
        // By the time triggered arrives the item has flipped, and checked is its new state, so the
        // opposite restores the old one. setChecked emits toggled but not triggered, so this does
        // not call itself again.
        item->setChecked(!checked);
        handler();
    });
}

WrappingButton::WrappingButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style would draw the caption on one line; emptied here, it paints only the button, and
    // the wrapped text follows on top.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect textRect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}

}  // namespace keyvora
