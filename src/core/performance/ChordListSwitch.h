// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chord list as the voice browser and the preset tune switch it: the VL voice list plays single notes
// only, and the tune locks the list while it plays.

namespace keyvora {

/// The chord list's selection and enabled state, and the "Preset Song" toggle that also locks it.
class ChordListSwitch {
  public:
    virtual ~ChordListSwitch() = default;
    /// Selects the first entry, "a=Single Note".
    virtual void selectSingleNote() = 0;
    virtual void setChordListEnabled(bool enabled) = 0;
    /// The keyboard focus to the chord list.
    virtual void focusChordList() = 0;
    /// True while the "Preset Song" toggle is down: the preset tune keeps the chord list disabled then.
    virtual bool presetDown() const = 0;
};

}  // namespace keyvora
