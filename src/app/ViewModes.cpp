// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ViewModes.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

#include "app/MainMenu.h"
#include "ui/controls/Controls.h"
#include "ui/performance/OnScreenKeyboard.h"

namespace keyvora {

using namespace view_mode;

namespace {
void place(QWidget* widget, const TwipsRect& rect) { widget->setGeometry(twipsRect(rect)); }
}  // namespace

ViewModes::ViewModes(Controls controls, std::string& viewMode, std::function<void(int)> setClientHeight,
                     QObject* parent)
    : QObject(parent), c_(controls), viewMode_(viewMode), setClientHeight_(std::move(setClientHeight)) {
    if (auto* button = qobject_cast<QAbstractButton*>(c_.cmdSwitchMode)) {
        connect(button, &QAbstractButton::clicked, this, &ViewModes::cmdSwitchMode_Click);
    }
    // The mode switch sets the check marks itself.
    connectCheckItem(c_.mnuViewSimple, this, [this] { mnuViewSimple_Click(); });
    connectCheckItem(c_.mnuViewAdvanced, this, [this] { mnuViewAdvanced_Click(); });
}

void ViewModes::placeAtLoad() {
    place(c_.ListView1, kListView1.simple);
    place(c_.cmdKeyboard, kCmdKeyboard.simple);
    for (std::size_t i = 0; i < c_.VoiceOption.size(); ++i) place(c_.VoiceOption[i], kVoiceOption[i].simple);
    place(c_.Preset, kPreset.simple);
    place(c_.cmdRecord, kCmdRecord.simple);
    TwipsRect play = kCmdPlay.simple;
    play.left = kCmdPlayLeftAtLoad;
    place(c_.cmdPlay, play);
    place(c_.cmdSwitchMode, kCmdSwitchMode);
    for (std::size_t i = 0; i < c_.picHider.size(); ++i) place(c_.picHider[i], kCoverPanels[i]);
    c_.keyboard->setKeysTop(kKeysTopSimple);
    setClientHeight_(kClientHeightSimple);
}

void ViewModes::SwitchMode() {
    if (viewMode_ == kSimple) {
        c_.mnuViewAdvanced->setChecked(true);
        c_.mnuViewSimple->setChecked(false);
        toAdvanced();
    } else if (viewMode_ == kAdvanced) {
        c_.mnuViewSimple->setChecked(true);
        c_.mnuViewAdvanced->setChecked(false);
        toSimple();
    }
    emit switched();
}

void ViewModes::toAdvanced() {
    for (QWidget* panel : c_.picHider) panel->hide();
    place(c_.ListView1, kListView1.advanced);
    setClientHeight_(kClientHeightAdvanced);
    place(c_.cmdKeyboard, kCmdKeyboard.advanced);
    c_.cmdSwitchMode->hide();
    c_.keyboard->setKeysTop(kKeysTopAdvanced);
    place(c_.VoiceOption[0], kVoiceOption[0].advanced);
    place(c_.cmdRecord, kCmdRecord.advanced);
    place(c_.cmdPlay, kCmdPlay.advanced);
    for (std::size_t i = 1; i < c_.VoiceOption.size(); ++i)
        place(c_.VoiceOption[i], kVoiceOption[i].advanced);
    place(c_.Preset, kPreset.advanced);
    viewMode_ = kAdvanced;
}

void ViewModes::toSimple() {
    for (QWidget* panel : c_.picHider) panel->show();
    place(c_.ListView1, kListView1.simple);
    setClientHeight_(kClientHeightSimple);
    place(c_.cmdKeyboard, kCmdKeyboard.simple);
    place(c_.cmdRecord, kCmdRecord.simple);
    place(c_.cmdPlay, kCmdPlay.simple);
    place(c_.cmdSwitchMode, kCmdSwitchMode);
    c_.cmdSwitchMode->show();
    c_.keyboard->setKeysTop(kKeysTopSimple);
    for (std::size_t i = 0; i < c_.VoiceOption.size(); ++i) place(c_.VoiceOption[i], kVoiceOption[i].simple);
    place(c_.Preset, kPreset.simple);
    viewMode_ = kSimple;
}

void ViewModes::cmdSwitchMode_Click() { SwitchMode(); }

void ViewModes::mnuViewSimple_Click() {
    if (!c_.mnuViewSimple->isChecked()) SwitchMode();
}

void ViewModes::mnuViewAdvanced_Click() {
    if (!c_.mnuViewAdvanced->isChecked()) SwitchMode();
}

}  // namespace keyvora
