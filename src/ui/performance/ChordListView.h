// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chord list `chord` on the main window: the chord type it chooses for every note source, and the
// switching the voice browser and the preset tune do on it.

#include <functional>

#include "core/performance/ChordListSwitch.h"

class QListWidget;

namespace keyvora {

/// Reads and switches the chord list; the "Preset Song" toggle's state comes from `presetDown`.
class ChordListView : public ChordListSwitch {
  public:
    ChordListView(QListWidget* chord, std::function<bool()> presetDown);

    /// Chord type code of the selected item (a single note when none is selected).
    int selectedChordType() const;

    void selectSingleNote() override;
    void setChordListEnabled(bool enabled) override;
    void focusChordList() override;
    bool presetDown() const override { return presetDown_(); }

  private:
    QListWidget* chord_;
    std::function<bool()> presetDown_;
};

}  // namespace keyvora
