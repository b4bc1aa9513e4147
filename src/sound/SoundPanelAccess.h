#pragma once
// SoundControlAccess over the sound panel's widgets.

#include "sound/SoundControlAccess.h"

namespace keyvora {

class SoundPanel;

/// Moves the panel's widgets as a user would: a scroll bar or switch emits its change only when its
/// value really changes, and the panel's own handling does the rest.
class SoundPanelAccess : public SoundControlAccess {
  public:
    explicit SoundPanelAccess(SoundPanel& panel) : panel_(panel) {}

    void setSlider(SoundSlider id, int value) override;
    void enableVlSliders() override;
    void disableVlSliders() override;
    void clearSwitch(SoundSwitch id) override;
    void showFirstEntry(EffectList id) override;

  private:
    SoundPanel& panel_;
};

}  // namespace keyvora
