// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the parts of a scroll bar (its arrows, its thumb) lie, for tests that click and drag them as a user
// would.

#include <QPoint>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

namespace keyvora::test {

/// Centre of one part of a scroll bar (QStyle::SC_ScrollBarAddLine, SubLine, Slider, ...), in the bar's own
/// coordinates, as the bar's style lays it out for the bar's current value.
inline QPoint scrollBarPartCentre(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

}  // namespace keyvora::test
