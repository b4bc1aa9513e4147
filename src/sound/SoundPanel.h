#pragma once
// The sound controls of the main window: every slider with its caption label, the switches and the
// effect-type lists, created from the tables of SoundControls.h.

#include <QObject>
#include <array>

#include "sound/SoundControls.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class QWidget;

namespace keyvora {

class ClickLabel;

/// Creates and places the sound controls on the client area and hands them out by their table ids.
class SoundPanel : public QObject {
    Q_OBJECT
  public:
    explicit SoundPanel(QWidget* client);

    QScrollBar* slider(SoundSlider id) const { return sliders_[index(id)]; }
    ClickLabel* label(SoundSlider id) const { return labels_[index(id)]; }
    QPushButton* switchButton(SoundSwitch id) const { return switches_[index(id)]; }
    QComboBox* effectList(EffectList id) const { return lists_[index(id)]; }

    /// Every caption label; they lie beneath the other controls.
    const std::array<ClickLabel*, kSliderCount>& labels() const { return labels_; }
    /// The sliders, switches and lists, in table order.
    QList<QWidget*> controls() const;

  private:
    template <typename Id>
    static std::size_t index(Id id) {
        return static_cast<std::size_t>(id);
    }

    std::array<ClickLabel*, kSliderCount> labels_{};
    std::array<QScrollBar*, kSliderCount> sliders_{};
    std::array<QPushButton*, kSwitchCount> switches_{};
    std::array<QComboBox*, kEffectListCount> lists_{};
};

}  // namespace keyvora
