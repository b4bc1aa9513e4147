#include "sound/SoundPanelAccess.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "sound/ClickLabel.h"
#include "sound/SoundPanel.h"

namespace keyvora {

void SoundPanelAccess::setSlider(SoundSlider id, int value) { panel_.slider(id)->setValue(value); }

void SoundPanelAccess::enableVlSliders() { panel_.enableVlSliders(); }

void SoundPanelAccess::disableVlSliders() { panel_.disableVlSliders(); }

void SoundPanelAccess::clearSwitch(SoundSwitch id) { panel_.switchButton(id)->setChecked(false); }

void SoundPanelAccess::showFirstEntry(EffectList id) {
    QComboBox* list = panel_.effectList(id);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(0);
}

}  // namespace keyvora
