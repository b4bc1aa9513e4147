#pragma once
// The voice browser's controls: the voice list `ListView1` and the four voice-list options.

#include <QObject>
#include <array>

class QButtonGroup;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace keyvora {

/// Creates the voice list and the options "Ins", "FX", "Drum" and "VL" on the client area; the view
/// modes place them.
class VoiceBrowserPanel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kOptions = 4;

    explicit VoiceBrowserPanel(QWidget* client);

    QTreeWidget* ListView1() const { return listView_; }
    QRadioButton* VoiceOption(int index) const { return options_[static_cast<std::size_t>(index)]; }
    /// The options as one exclusive group; the ids are the option indexes.
    QButtonGroup* voiceOptions() const { return group_; }

  private:
    QTreeWidget* listView_ = nullptr;
    std::array<QRadioButton*, kOptions> options_{};
    QButtonGroup* group_ = nullptr;
};

}  // namespace keyvora
