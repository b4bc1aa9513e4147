// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ViewModes.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "app/ClientArea.h"
#include "app/WindowControls.h"
#include "ui/controls/Controls.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {

using namespace view_mode;

namespace {
// Moves the window's controls between two fixed layouts by setting their geometry from the tables
// in view_mode. The button and both menu items lead to SwitchMode, which goes by the shared mode
// string: it sets the check marks, runs toAdvanced or toSimple, then emits switched. Those two
// write the new mode into the string as their last step. placeAtLoad lays out simple mode without
// touching the string, the check marks or the cover panels' visibility.
void place(QWidget* widget, const TwipsRect& rect) { widget->setGeometry(twipsRect(rect)); }
}  // namespace

// The controls, the recorder and the mode string are kept by reference, so they must outlive this
// object. The switch button and the two mode items must exist already, since they are connected
// here.
ViewModes::ViewModes(const WindowControls& controls, RecorderPanel& recorder, std::string& viewMode,
                     std::function<void(int)> setClientHeight, QObject* parent)
    : QObject(parent),
      c_(controls),
      recorder_(recorder),
      viewMode_(viewMode),
      setClientHeight_(std::move(setClientHeight)) {
    connect(c_.cmdSwitchMode, &QAbstractButton::clicked, this, &ViewModes::cmdSwitchMode_Click);
    // The mode switch sets the check marks itself.
    connectCheckItem(c_.menu.mnuViewSimple, this, [this] { mnuViewSimple_Click(); });
    connectCheckItem(c_.menu.mnuViewAdvanced, this, [this] { mnuViewAdvanced_Click(); });
}

QWidget* ViewModes::listView() const { return c_.voices->ListView1(); }
QWidget* ViewModes::cmdRecord() const { return recorder_.cmdRecord(); }
QWidget* ViewModes::cmdPlay() const { return recorder_.cmdPlay(); }

void ViewModes::placeOption(std::size_t index, bool advanced) {
    // The index is not checked, and it picks both the option and its table row: index 2 in
    // advanced mode takes the place at 2880, 5940.
    QWidget* option = c_.voices->VoiceOption(static_cast<VoiceListIndex>(index));
    place(option, advanced ? kVoiceOption[index].advanced : kVoiceOption[index].simple);
}

void ViewModes::placeAtLoad() {
    place(listView(), kListView1.simple);
    place(c_.cmdKeyboard, kCmdKeyboard.simple);
    for (std::size_t i = 0; i < kVoiceOption.size(); ++i) placeOption(i, false);
    place(c_.Preset, kPreset.simple);
    place(cmdRecord(), kCmdRecord.simple);
    TwipsRect play = kCmdPlay.simple;
    // 720 instead of 750 twips; a trip to advanced mode and back leaves Play at 750.
    play.left = kCmdPlayLeftAtLoad;
    place(cmdPlay(), play);
    place(c_.cmdSwitchMode, kCmdSwitchMode);
    // Later switches only show or hide the panels, so their places must be set here.
    for (std::size_t i = 0; i < c_.picHider.size(); ++i) place(c_.picHider[i], kCoverPanels[i]);
    c_.keyboard->setKeysTop(kKeysTopSimple);
    setClientHeight_(kClientHeightSimple);
}

void ViewModes::SwitchMode() {
    if (viewMode_ == kSimple) {
        c_.menu.mnuViewAdvanced->setChecked(true);
        c_.menu.mnuViewSimple->setChecked(false);
        toAdvanced();
    } else if (viewMode_ == kAdvanced) {
        c_.menu.mnuViewSimple->setChecked(true);
        c_.menu.mnuViewAdvanced->setChecked(false);
        toSimple();
    }
    emit switched();
}

void ViewModes::toAdvanced() {
    for (QWidget* panel : c_.picHider) panel->hide();
    place(listView(), kListView1.advanced);
    // The mode string still says simple while this callback runs.
    setClientHeight_(kClientHeightAdvanced);
    place(c_.cmdKeyboard, kCmdKeyboard.advanced);
    // With the button hidden, the menu is the user's way back to simple mode.
    c_.cmdSwitchMode->hide();
    c_.keyboard->setKeysTop(kKeysTopAdvanced);
    placeOption(0, true);
    place(cmdRecord(), kCmdRecord.advanced);
    place(cmdPlay(), kCmdPlay.advanced);
    for (std::size_t i = 1; i < kVoiceOption.size(); ++i) placeOption(i, true);
    place(c_.Preset, kPreset.advanced);
    viewMode_ = kAdvanced;
}

void ViewModes::toSimple() {
    for (QWidget* panel : c_.picHider) panel->show();
    place(listView(), kListView1.simple);
    setClientHeight_(kClientHeightSimple);
    place(c_.cmdKeyboard, kCmdKeyboard.simple);
    place(cmdRecord(), kCmdRecord.simple);
    place(cmdPlay(), kCmdPlay.simple);
    place(c_.cmdSwitchMode, kCmdSwitchMode);
    c_.cmdSwitchMode->show();
    c_.keyboard->setKeysTop(kKeysTopSimple);
    for (std::size_t i = 0; i < kVoiceOption.size(); ++i) placeOption(i, false);
    place(c_.Preset, kPreset.simple);
    viewMode_ = kSimple;
}

void ViewModes::cmdSwitchMode_Click() { SwitchMode(); }

void ViewModes::mnuViewSimple_Click() {
    // SwitchMode takes no target, so without this test choosing the current mode would switch away
    // from it.
    if (!c_.menu.mnuViewSimple->isChecked()) SwitchMode();
}

void ViewModes::mnuViewAdvanced_Click() {
    if (!c_.menu.mnuViewAdvanced->isChecked()) SwitchMode();
}

}  // namespace keyvora
