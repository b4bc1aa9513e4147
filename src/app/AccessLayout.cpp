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

// The voice options from left to right in both modes: "Ins", "VL", "FX", "Drum".
constexpr VoiceListIndex kOptionsLeftToRight[] = {VoiceListIndex::Ins, VoiceListIndex::Vl, VoiceListIndex::Fx,
                                                  VoiceListIndex::Drum};

}  // namespace

AccessLayout::AccessLayout(Form1& window) : QObject(&window), window_(window) {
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
    QList<QWidget*> options;
    for (VoiceListIndex list : kOptionsLeftToRight) options.append(window_.voices().VoiceOption(list));

    QList<QWidget*> chain;
    if (!advanced) {
        chain << window_.voices().ListView1() << window_.cmdKeyboard() << options << window_.Preset()
              << window_.cmdSwitchMode() << recorder.cmdRecord() << recorder.cmdPlay() << group_;
        return chain;
    }
    chain << window_.Preset() << sound.stops(kLeftColumnStops) << window_.voices().ListView1()
          << window_.cmdKeyboard() << sound.stops(kSliderRowStops) << options << sound.stops(kPanStops)
          << recorder.cmdPlay() << recorder.cmdRecord() << sound.stops(kPedalStops) << window_.chord()
          << sound.stops(kRightColumnStops) << group_;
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
