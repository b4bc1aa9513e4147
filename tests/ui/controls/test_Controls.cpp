// SPDX-License-Identifier: GPL-3.0-or-later
// The window's repeated kinds of control: a checkable menu item's handler.

#include <gtest/gtest.h>

#include <QAction>
#include <QObject>
#include <vector>

#include "ui/controls/Controls.h"

namespace keyvora {
namespace {

// A click on a checkable item reaches its handler with the mark as it was before the click; the mark
// stays as the handler leaves it.
TEST(CheckItem, TheHandlerSeesTheMarkAsItWasAndSetsIt) {
    QObject context;
    for (bool before : {false, true}) {
        for (bool handlerSets : {false, true}) {
            QAction item;
            item.setCheckable(true);
            item.setChecked(before);
            std::vector<bool> seen;
            connectCheckItem(&item, &context, [&] {
                seen.push_back(item.isChecked());
                if (handlerSets) item.setChecked(!item.isChecked());
            });
            item.trigger();
            EXPECT_EQ(seen, std::vector<bool>{before});
            EXPECT_EQ(item.isChecked(), handlerSets ? !before : before) << before << handlerSets;
        }
    }
}

}  // namespace
}  // namespace keyvora
