#pragma once
// The sound controls as Reset Options and the voice browser move them: through the controls
// themselves, so that a control that changes runs its own handling and one that does not sends nothing.

#include "sound/SoundControls.h"

namespace keyvora {

/// Sets the sound panel's controls from outside the panel.
class SoundControlAccess {
  public:
    virtual ~SoundControlAccess() = default;
    /// Moves a slider to value; it sends and relabels itself only when its value changes.
    virtual void setSlider(SoundSlider id, int value) = 0;
    /// For the VL voice list: enables the seven VL sliders, then sets each to 64 in the order of
    /// kVlSliders (a slider that moves sends its parameter).
    virtual void enableVlSliders() = 0;
    /// For every other list: disables the VL sliders and gives their labels their plain captions; the
    /// sliders keep their values.
    virtual void disableVlSliders() = 0;
    /// Clears a switch; one that was on sends its off value and changes its caption.
    virtual void clearSwitch(SoundSwitch id) = 0;
    /// Shows the list's first entry. The type is not sent again: the XG System On before it has
    /// already set every effect block to the first entry's type.
    virtual void showFirstEntry(EffectList id) = 0;
};

}  // namespace keyvora
