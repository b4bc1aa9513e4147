// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound controls of the main window: every slider with its caption label, the switches, the
// effect-type lists and the glide timer `Timer1`, created from the tables of SoundControls.h. They show
// the sound model and report the user's actions to it.

#include <QObject>
#include <array>

#include "core/sound/SoundModel.h"
#include "ui/sound/SoundPlaces.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace keyvora {

class ClickLabel;

/// Creates and places the sound controls on the client area and attaches them to the model: a committed
/// slider value, a label click, a switch's click and a list's choice go to the model; whatever the model
/// changes (by the user or by another subsystem) the controls show.
class SoundPanel : public QObject, private SoundModel::Listener, private SoundModel::Host {
    Q_OBJECT
  public:
    SoundPanel(QWidget* client, SoundModel& model);
    ~SoundPanel() override;

    SoundModel& model() const { return model_; }

    QScrollBar* slider(SoundSlider id) const { return sliders_[index(id)]; }
    ClickLabel* label(SoundSlider id) const { return labels_[index(id)]; }
    QPushButton* switchButton(SoundSwitch id) const { return switches_[index(id)]; }
    QComboBox* effectList(EffectList id) const { return lists_[index(id)]; }
    /// The glide's 1 ms timer, enabled exactly while the pitch bend glides back to the centre.
    QTimer* Timer1() const { return timer1_; }

    /// Every caption label; they lie beneath the other controls.
    const std::array<ClickLabel*, kSliderCount>& labels() const { return labels_; }
    /// The sliders, switches and lists, in table order.
    QList<QWidget*> controls() const;
    /// The controls of a group of Tab stops, in order.
    template <std::size_t N>
    QList<QWidget*> stops(const std::array<SoundStop, N>& group) const {
        QList<QWidget*> out;
        for (const SoundStop& stop : group) out.append(control(stop));
        return out;
    }
    QWidget* control(const SoundStop& stop) const;

  private:
    template <typename Id>
    static std::size_t index(Id id) {
        return static_cast<std::size_t>(id);
    }

    // SoundModel::Listener
    void sliderChanged(SoundSlider id) override;
    void switchChanged(SoundSwitch id) override;
    void listChanged(EffectList id) override;
    // SoundModel::Host
    bool timer1Enabled() const override;
    void setTimer1Enabled(bool enabled) override;
    void processPendingEvents() override;

    /// The sliders with their captions, the effect lists and the switches, on the client area; each
    /// reports the user's changes to the model.
    void makeSliders(QWidget* client);
    void makeLists(QWidget* client);
    void makeSwitches(QWidget* client);
    /// Timer1 fired: queues one tick of the glide unless one is waiting already.
    void askForTick();

    SoundModel& model_;
    std::array<ClickLabel*, kSliderCount> labels_{};
    std::array<QScrollBar*, kSliderCount> sliders_{};
    std::array<QPushButton*, kSwitchCount> switches_{};
    std::array<QComboBox*, kEffectListCount> lists_{};
    QTimer* timer1_ = nullptr;
    bool tickAsked_ = false;  ///< a tick of the glide waits in the event queue
};

}  // namespace keyvora
