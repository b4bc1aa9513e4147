// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AccessLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>

#include "app/ClientArea.h"
#include "app/Form1.h"
#include "app/ViewModes.h"
#include "ui/access/Accessibility.h"
#include "ui/controls/ClickLabel.h"
#include "ui/look/FocusMark.h"
#include "ui/performance/KeyboardGroup.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {

namespace {

struct ListName {
    EffectList id;
    const char* name;
};
constexpr ListName kListNames[] = {
    {EffectList::RevType, "Reverb type"},
    {EffectList::ChoType, "Chorus type"},
    {EffectList::VarType, "Variation type"},
};

using S = SoundSlider;
// The sound controls in reading order, column by column. Each entry is a slider, a switch or a list.
struct Stop {
    enum class Kind { Slider, Switch, List } kind;
    int id;
};
constexpr Stop slider(S id) { return {Stop::Kind::Slider, static_cast<int>(id)}; }
constexpr Stop toggle(SoundSwitch id) { return {Stop::Kind::Switch, static_cast<int>(id)}; }
constexpr Stop list(EffectList id) { return {Stop::Kind::List, static_cast<int>(id)}; }

// The left column: reverb and chorus, variation, pitch envelope, velocity sensitivity.
constexpr Stop kLeftColumn[] = {
    list(EffectList::RevType),  slider(S::Reverb),
    list(EffectList::ChoType),  slider(S::Chorus),
    list(EffectList::VarType),  slider(S::VariationReverb),
    slider(S::VariationChorus), slider(S::VariationDry),
    slider(S::VariationTime),   toggle(SoundSwitch::Variation),
    slider(S::PitchInitLev),    slider(S::PitchAttTime),
    slider(S::PitchRelLev),     slider(S::PitchRelTime),
    slider(S::VelSenseDepth),   slider(S::VelSenseOffset),
};
// Under the voice list: the part sound row, then the VL row.
constexpr Stop kSliderRowsStops[] = {
    slider(S::Velocity),   slider(S::Transpose),     slider(S::Attack),    slider(S::Decay),
    slider(S::Release),    slider(S::Bright),        slider(S::Harmonic),  slider(S::VLFilterEqDepth),
    slider(S::VLPressure), slider(S::VLEmbrouchure), slider(S::VLTonging), slider(S::VLScream),
    slider(S::VLBreath),   slider(S::VLGrowl),
};
constexpr Stop kPedals[] = {toggle(SoundSwitch::Sustain), toggle(SoundSwitch::Sostenuto),
                            toggle(SoundSwitch::SoftPedal)};
// The right column: modulation wheel, vibrato, portamento, pitch bend.
constexpr Stop kRightColumn[] = {
    slider(S::Modulation),
    slider(S::ModulationAmp),
    slider(S::ModulationPMod),
    slider(S::ModulationFMod),
    slider(S::ModulationAMod),
    slider(S::VibRate),
    slider(S::VibDepth),
    slider(S::VibDelay),
    slider(S::PortamentoTime),
    slider(S::PortamentoCtrl),
    toggle(SoundSwitch::Portamento),
    slider(S::Pitch),
};

// The voice options from left to right in both modes: "Ins", "VL", "FX", "Drum".
constexpr VoiceListIndex kOptionsLeftToRight[] = {VoiceListIndex::Ins, VoiceListIndex::Vl, VoiceListIndex::Fx,
                                                  VoiceListIndex::Drum};

}  // namespace

AccessLayout::AccessLayout(Form1& window) : QObject(&window), window_(window) {
    SoundPanel& sound = window.sound();
    // Named by these rather than by their shown entry, which is their value.
    for (const ListName& list : kListNames) sound.effectList(list.id)->setAccessibleName(list.name);
    // Its caption tells "On" or "Off"; its checked state carries the same.
    sound.switchButton(SoundSwitch::Variation)->setAccessibleName("Variation");
    window.voices().ListView1()->setAccessibleName("Voices");
    window.chord()->setAccessibleName("Chord");

    markDecorative(window.Image1());
    for (int i = 0; i < 5; ++i) markDecorative(window.picHider(i));
    markNeverSeen(window.recorder().RecSheetStart());
    markNeverSeen(window.recorder().RecSheetEnd());
    announceStatusTexts(window.StatusBar1());
    addMenuBarKey(&window);

    QPushButton* cmdKeyboard = window.cmdKeyboard();
    group_ = new KeyboardGroup(
        *window.keyboard(), window.client(), [&window] { return int{window.state().BaseNote}; },
        [cmdKeyboard] { return !cmdKeyboard->isChecked(); });
    group_->stackUnder(window.keyboard()->touch(0));
    MousePlay* mouse = &window.mousePlay();
    connect(group_, &KeyboardGroup::keyPlayed, this, [mouse](int key) { mouse->touch_Enter(key); });
    connect(group_, &KeyboardGroup::keyReleased, this, [mouse](int key) { mouse->touch_DragDrop(key); });

    // Sighted keyboard users see where the focus is.
    FocusMark::instance();
    connect(&window.viewModes(), &ViewModes::switched, this, &AccessLayout::applyMode);
    applyMode();
}

QList<QWidget*> AccessLayout::tabChain(bool advanced) const {
    SoundPanel& sound = window_.sound();
    RecorderPanel& recorder = window_.recorder();
    const auto widgetOf = [&sound](const Stop& stop) -> QWidget* {
        switch (stop.kind) {
            case Stop::Kind::Slider:
                return sound.slider(static_cast<SoundSlider>(stop.id));
            case Stop::Kind::Switch:
                return sound.switchButton(static_cast<SoundSwitch>(stop.id));
            case Stop::Kind::List:
                return sound.effectList(static_cast<EffectList>(stop.id));
        }
        return nullptr;
    };
    const auto append = [&widgetOf](QList<QWidget*>& chain, const auto& stops) {
        for (const Stop& stop : stops) chain.append(widgetOf(stop));
    };
    QList<QWidget*> options;
    for (VoiceListIndex list : kOptionsLeftToRight) options.append(window_.voices().VoiceOption(list));

    QList<QWidget*> chain;
    if (!advanced) {
        chain << window_.voices().ListView1() << window_.cmdKeyboard() << options << window_.Preset()
              << window_.cmdSwitchMode() << recorder.cmdRecord() << recorder.cmdPlay() << group_;
        return chain;
    }
    chain << window_.Preset();
    append(chain, kLeftColumn);
    chain << window_.voices().ListView1() << window_.cmdKeyboard();
    append(chain, kSliderRowsStops);
    chain << options << sound.slider(S::Panpot) << recorder.cmdPlay() << recorder.cmdRecord();
    append(chain, kPedals);
    chain << window_.chord();
    append(chain, kRightColumn);
    chain << group_;
    return chain;
}

void AccessLayout::applyMode() {
    const bool advanced = window_.state().ViewMode == view_mode::kAdvanced;
    // Under the cover panels: out of the Tab chain and not shown to assistive technology.
    SoundPanel& sound = window_.sound();
    for (QWidget* control : sound.controls()) control->setVisible(advanced);
    for (ClickLabel* label : sound.labels()) label->setVisible(advanced);
    window_.chord()->setFocusPolicy(advanced ? Qt::StrongFocus : Qt::NoFocus);

    const QList<QWidget*> chain = tabChain(advanced);
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    // A control that left the chain (the chord list in simple mode) no longer shows the mark.
    FocusMark::instance().refresh();
}

}  // namespace keyvora
