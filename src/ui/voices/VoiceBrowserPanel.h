// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice browser's controls: the voice list `ListView1` and the four voice-list options. They show the
// browser's state and report the user's clicks to it.

#include <QObject>
#include <QTreeWidget>
#include <array>

#include "core/voices/VoiceBrowser.h"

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

/// Creates the voice list and the options "Ins", "FX", "Drum" and "VL" on the client area (the view modes
/// place them) and attaches them to the browser: a click on an option or on the list goes to the browser;
/// the list chosen, the rows, the selected row and the options' enabled states follow the browser.
class VoiceBrowserPanel : public QObject, private VoiceBrowser::Listener {
    Q_OBJECT
  public:
    VoiceBrowserPanel(QWidget* client, VoiceBrowser& browser);

    VoiceListView* ListView1() const { return listView_; }
    QRadioButton* VoiceOption(VoiceListIndex list) const { return options_[optionIndex(list)]; }
    /// The options as one exclusive group; the ids are the option indexes.
    QButtonGroup* voiceOptions() const { return group_; }

  private:
    // VoiceBrowser::Listener
    void listChosen() override;
    void rowsChanged() override;
    void selectedRowChanged() override;
    void optionsEnabledChanged() override;

    VoiceBrowser& browser_;
    VoiceListView* listView_ = nullptr;
    std::array<QRadioButton*, kVoiceLists.size()> options_{};
    QButtonGroup* group_ = nullptr;
};

}  // namespace keyvora
