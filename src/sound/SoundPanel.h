#pragma once
// The sound controls of the main window: every slider with its caption label, the switches, the
// effect-type lists and the glide timer `Timer1`, created from the tables of SoundControls.h and
// connected to the sound behaviour (SoundParameters).

#include <QObject>
#include <array>
#include <functional>

#include "sound/SoundControls.h"
#include "sound/SoundParameters.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace keyvora {

class ClickLabel;

/// Creates and places the sound controls on the client area, gives them their behaviour and hands them
/// out by their table ids.
///
/// Other subsystems (Reset Options, the voice browser) move a control exactly as a user would, through
/// the control itself: `slider(id)->setValue(v)`, `switchButton(id)->setChecked(false)`,
/// `effectList(id)->setCurrentIndex(0)`. A control whose value changes sends its message and rewrites its
/// caption; one that already holds the value does nothing.
class SoundPanel : public QObject, private SoundControlsView {
    Q_OBJECT
  public:
    /// `focusHandBack` puts the keyboard focus on the chord list when it is enabled, otherwise on the
    /// main window.
    SoundPanel(QWidget* client, modAPIMidi& midi, SharedState& state, std::function<void()> focusHandBack);
    ~SoundPanel() override;

    QScrollBar* slider(SoundSlider id) const { return sliders_[index(id)]; }
    ClickLabel* label(SoundSlider id) const { return labels_[index(id)]; }
    QPushButton* switchButton(SoundSwitch id) const { return switches_[index(id)]; }
    QComboBox* effectList(EffectList id) const { return lists_[index(id)]; }
    /// The glide's 1 ms timer, enabled exactly while the pitch bend glides back to the centre.
    QTimer* Timer1() const { return timer1_; }

    /// The value a label click and Reset Options restore.
    static int defaultValue(SoundSlider id) { return sliderRow(id).defaultValue; }

    /// For the VL voice list: enables the seven VL sliders, then sets each to 64 (VLPressure,
    /// VLEmbrouchure, VLTonging, VLScream, VLBreath, VLGrowl, VLFilterEqDepth).
    void enableVlSliders() { logic_.enableVlSliders(); }
    /// For every other voice list: disables the VL sliders and gives their labels the plain captions.
    void disableVlSliders() { logic_.disableVlSliders(); }

    /// The handlers, for callers that act as the window's events do.
    SoundParameters& parameters() { return logic_; }

    /// Every caption label; they lie beneath the other controls.
    const std::array<ClickLabel*, kSliderCount>& labels() const { return labels_; }
    /// The sliders, switches and lists, in table order.
    QList<QWidget*> controls() const;

  private:
    template <typename Id>
    static std::size_t index(Id id) {
        return static_cast<std::size_t>(id);
    }

    // SoundControlsView
    int value(SoundSlider id) const override;
    void setValue(SoundSlider id, int value) override;
    bool isEnabled(SoundSlider id) const override;
    void setEnabled(SoundSlider id, bool enabled) override;
    void setCaption(SoundSlider id, const std::string& caption) override;
    bool isChecked(SoundSwitch id) const override;
    void setCaption(SoundSwitch id, const std::string& caption) override;
    int selectedItem(EffectList id) const override;
    void handFocusBack() override;
    bool timer1Enabled() const override;
    void setTimer1Enabled(bool enabled) override;
    void processPendingEvents() override;

    /// Timer1 fired: queues one tick of the glide unless one is waiting already.
    void askForTick();

    std::array<ClickLabel*, kSliderCount> labels_{};
    std::array<QScrollBar*, kSliderCount> sliders_{};
    std::array<QPushButton*, kSwitchCount> switches_{};
    std::array<QComboBox*, kEffectListCount> lists_{};
    QTimer* timer1_ = nullptr;
    bool tickAsked_ = false;  ///< a tick of the glide waits in the event queue
    std::function<void()> focusHandBack_;
    SoundParameters logic_;
};

}  // namespace keyvora
