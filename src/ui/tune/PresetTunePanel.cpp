// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tune/PresetTunePanel.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "core/voices/VoiceBrowser.h"

namespace keyvora {

PresetTunePanel::PresetTunePanel(Controls controls, QObject* parent)
    : QObject(parent), controls_(std::move(controls)) {
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer2");
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(PresetTune::kFirstInterval);
}

void PresetTunePanel::connectTune(PresetTune& tune) {
    PresetTune* t = &tune;
    connect(timer_, &QTimer::timeout, this, [t] { t->Timer2_Timer(); });
    connect(controls_.Preset, &QPushButton::toggled, this, [t](bool down) { t->Preset_Click(down); });
}

void PresetTunePanel::setTimerInterval(int milliseconds) { timer_->setInterval(milliseconds); }

void PresetTunePanel::setTimerEnabled(bool enabled) {
    if (enabled)
        timer_->start();
    else
        timer_->stop();
}

void PresetTunePanel::setDeviceMenuEnabled(bool enabled) {
    controls_.MIDI_Device->menuAction()->setEnabled(enabled);
}

void PresetTunePanel::setNoteMenusEnabled(bool enabled) {
    controls_.Base_Note->menuAction()->setEnabled(enabled);
    controls_.Sel_Channel->menuAction()->setEnabled(enabled);
}

void PresetTunePanel::focusWindow() { controls_.focus->focusWindow(); }

bool PresetTunePanel::vlSelected() const { return controls_.voices->vlChosen(); }

}  // namespace keyvora
