#pragma once
// The voice browser's controls: the voice list `ListView1` and the four voice-list options.

#include <QObject>
#include <QTreeWidget>
#include <array>

class QButtonGroup;
class QRadioButton;
class QWidget;

namespace keyvora {

/// The voice list in report form, with the list's own click: the left button goes down on the rows'
/// area and comes up again, wherever it comes up. A press on one row dragged to another highlights
/// that other row; after every click the highlighted row is the list's current row, so the voice sent
/// for the click is the voice shown.
class VoiceListView : public QTreeWidget {
    Q_OBJECT
  public:
    using QTreeWidget::QTreeWidget;

  signals:
    /// The user clicked the list: a row, a row other than the one pressed, or the part below the rows.
    void listClicked();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;  ///< the left button went down on the list and has not come up yet
};

/// Creates the voice list and the options "Ins", "FX", "Drum" and "VL" on the client area; the view
/// modes place them.
class VoiceBrowserPanel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kOptions = 4;

    explicit VoiceBrowserPanel(QWidget* client);

    VoiceListView* ListView1() const { return listView_; }
    QRadioButton* VoiceOption(int index) const { return options_[static_cast<std::size_t>(index)]; }
    /// The options as one exclusive group; the ids are the option indexes.
    QButtonGroup* voiceOptions() const { return group_; }

  private:
    VoiceListView* listView_ = nullptr;
    std::array<QRadioButton*, kOptions> options_{};
    QButtonGroup* group_ = nullptr;
};

}  // namespace keyvora
