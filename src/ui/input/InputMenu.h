// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "MIDI Input" menu: "None" and the system's MIDI sources, the connected one checked.

#include <QObject>
#include <vector>

class QAction;
class QMenu;

namespace keyvora {

class MidiInput;

/// Fills the menu from the input's list each time it opens and keeps the mark on the connected source.
class InputMenu : public QObject {
  public:
    InputMenu(QMenu* menu, MidiInput& input);

    /// "None" first, then one item per source.
    const std::vector<QAction*>& items() const { return items_; }

  private:
    /// Rebuilds the items from the latest listing and marks the connected source.
    void rebuild();
    void choose(int index);

    QMenu* menu_;
    MidiInput& input_;
    std::vector<QAction*> items_;
};

}  // namespace keyvora
