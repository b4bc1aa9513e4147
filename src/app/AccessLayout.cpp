// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AccessLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>

#include "app/ClientArea.h"
#include "app/ViewModes.h"
#include "app/WindowControls.h"
#include "core/performance/MousePlay.h"
#include "core/performance/PlayState.h"
#include "core/system/WindowState.h"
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

// The object is a child of the window, which deletes it. It keeps the controls, the recorder and
// the window state by reference, and its lambdas capture play and mouse the same way, so all of
// these must outlive it.
AccessLayout::AccessLayout(QMainWindow& window, const WindowControls& controls, RecorderPanel& recorder,
                           MousePlay& mouse, const PlayState& play, const WindowState& windowState)
    : QObject(&window), controls_(controls), recorder_(recorder), windowState_(windowState) {
    controls.voices->ListView1()->setAccessibleName("Voices");
    controls.chord->setAccessibleName("Chord");

    markDecorative(controls.Image1);
    for (CoverPanel* panel : controls.picHider) markDecorative(panel);
    markNeverSeen(recorder.RecSheetStart());
    markNeverSeen(recorder.RecSheetEnd());
    announceStatusTexts(controls.StatusBar1);
    addMenuBarKey(&window);

    QPushButton* cmdKeyboard = controls.cmdKeyboard;
    // Both lambdas read their value when the group calls them, so a changed base note or a toggled
    // cmdKeyboard counts without rebuilding the group.
    group_ = new KeyboardGroup(
        *controls.keyboard, controls.client, [&play] { return int{play.BaseNote}; },
        [cmdKeyboard] { return !cmdKeyboard->isChecked(); });
    group_->stackUnder(controls.keyboard->touch(0));
    // The group's keys take the same path as the mouse: a played key enters through touch_Enter
    // and its release through touch_DragDrop, with the same key number.
    connect(group_, &KeyboardGroup::keyPlayed, this, [&mouse](int key) { mouse.touch_Enter(key); });
    connect(group_, &KeyboardGroup::keyReleased, this, [&mouse](int key) { mouse.touch_DragDrop(key); });

    // Sighted keyboard users see where the focus is.
    FocusMark::instance();
    // The signal covers later switches only; the direct call sets up the starting mode. It must
    // follow the creation of group_, which ends both chains.
    connect(controls.viewModes, &ViewModes::switched, this, &AccessLayout::applyMode);
    applyMode();
}

QList<QWidget*> AccessLayout::tabChain(bool advanced) const {
    SoundPanel& sound = *controls_.sound;
    VoiceBrowserPanel& voices = *controls_.voices;
    QList<QWidget*> options;
    for (VoiceListIndex list : kOptionsLeftToRight) options.append(voices.VoiceOption(list));

    QList<QWidget*> chain;
    if (!advanced) {
        chain << voices.ListView1() << controls_.cmdKeyboard << options << controls_.Preset
              << controls_.cmdSwitchMode << recorder_.cmdRecord() << recorder_.cmdPlay() << group_;
        return chain;
    }
    // Here Play comes before Record, the reverse of the simple chain, and the sound panel's stops
    // are spread in five groups between the other controls.
    chain << controls_.Preset << sound.stops(kLeftColumnStops) << voices.ListView1() << controls_.cmdKeyboard
          << sound.stops(kSliderRowStops) << options << sound.stops(kPanStops) << recorder_.cmdPlay()
          << recorder_.cmdRecord() << sound.stops(kPedalStops) << controls_.chord
          << sound.stops(kRightColumnStops) << group_;
    return chain;
}

void AccessLayout::applyMode() {
    const bool advanced = windowState_.ViewMode == view_mode::kAdvanced;
    // Under the cover panels: out of the Tab chain and not shown to assistive technology.
    SoundPanel& sound = *controls_.sound;
    for (QWidget* control : sound.controls()) control->setVisible(advanced);
    for (ClickLabel* label : sound.labels()) label->setVisible(advanced);
    // Only the focus policy changes, so the chord list stays visible. NoFocus stops Tab and
    // clicks, while a setFocus call still works.
    controls_.chord->setFocusPolicy(advanced ? Qt::StrongFocus : Qt::NoFocus);

    const QList<QWidget*> chain = tabChain(advanced);
    // Each call moves the second widget directly behind the first, so the pairs must run front to
    // back: for A, B, C the calls are (A, B), then (B, C). In reverse order, moving B behind A
    // would leave C behind.
    for (qsizetype i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    // A control that left the chain (the chord list in simple mode) no longer shows the mark.
    FocusMark::instance().refresh();
}

}  // namespace keyvora
