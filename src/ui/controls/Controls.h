// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small factories for the kinds of control the main window repeats, so that every subsystem's panel
// creates them alike.

#include <QPushButton>
#include <functional>

#include "ui/look/Theme.h"
#include "ui/look/Twips.h"

class QAction;
class QWidget;

namespace keyvora {

/// A check box drawn as a toggle button: a push button that stays down while checked.
QPushButton* makeToggle(QWidget* parent, const char* name, const QString& caption,
                        const TwipsRect& rect = {});

/// Runs `handler` for each click of a checkable menu item (F-key shortcut included). A checkable item
/// ticks or clears itself before its handler runs; that change is taken back first, so the handler sees
/// the mark as it was and sets the marks itself.
void connectCheckItem(QAction* item, QObject* context, std::function<void()> handler);

/// A push button whose caption wraps onto more lines when it is wider than the button.
class WrappingButton : public QPushButton {
    Q_OBJECT
  public:
    WrappingButton(const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace keyvora
