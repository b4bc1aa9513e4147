// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The voice browser's behaviour: choosing a voice list (VoiceOption_Click) and a voice (ListView1_Click),
// with the VL plug-in's set-up on channel 1. The browser owns what its panel shows: the chosen list, the
// list's rows, the selected row and which options are enabled.

#include <QList>
#include <QString>
#include <array>

#include "core/midi/modAPIMidi.h"
#include "core/performance/PlayState.h"
#include "core/voices/VoiceList.h"
#include "core/voices/VoiceLists.h"

namespace keyvora {

class ChordListSwitch;
class FocusHandBack;
class SoundModel;

/// Fills the voice list from the list files and sends bank select and program change.
class VoiceBrowser : public VoiceListChoice {
  public:
    /// Told after the browser's state changed, so that a view can show it.
    class Listener {
      public:
        virtual ~Listener() = default;
        /// A list was chosen, the same one again too: its option is the selected one, also after the user's
        /// click on another option that the browser refused.
        virtual void listChosen() = 0;
        /// The rows were emptied or filled; the selected row goes with them.
        virtual void rowsChanged() = 0;
        virtual void selectedRowChanged() = 0;
        /// The Ins, FX and VL options were enabled or disabled.
        virtual void optionsEnabledChanged() = 0;
    };

    /// The voice lists are read from dataFolder, where the start-up writes them. The VL list switches the
    /// sound model's VL sliders and, through chords, the chord list; every choice and click ends with the
    /// focus hand-back.
    VoiceBrowser(const PlayState& play, modAPIMidi& midi, SoundModel& sound, QString dataFolder,
                 MessageBoxFunction messageBox, ChordListSwitch& chords, FocusHandBack& focus);

    void setListener(Listener* listener) { listener_ = listener; }

    /// Chooses a list: fills the rows, sends the list's bank MSB and the first voice's bank LSB and
    /// program, and sets the VL sliders and the chord list. The VL list on a channel other than 1 is
    /// refused with a box for the Ins list.
    void VoiceOption_Click(VoiceListIndex list) override;
    /// The user clicked the voice list with row highlighted (-1: none): that row becomes the selected
    /// one and its bank LSB and program are sent.
    void ListView1_Click(int row);
    /// Enables or disables the Ins, FX and VL options (the Drum option stays enabled).
    void setOtherListsEnabled(bool enabled) override;

    VoiceListIndex chosenList() const { return chosen_; }
    bool vlChosen() const { return chosen_ == VoiceListIndex::Vl; }
    const QList<VoiceRow>& rows() const { return rows_; }
    /// The row whose voice was sent last, -1 while the list is empty.
    int selectedRow() const { return selected_; }
    bool isEnabled(VoiceListIndex list) const { return enabled_[optionIndex(list)]; }

    /// The start-up could not write the data files and has said so: a list that cannot be read then
    /// stays empty without a box of its own, since the cause is the one already reported.
    void dataFilesNotWritten() { dataFilesNotWritten_ = true; }

  private:
    void choose(VoiceListIndex list);
    void fillRows(VoiceListIndex list);
    void select(int row);
    void sendSelectedVoice();
    template <typename Change>
    void tell(Change change) {
        if (listener_ != nullptr) (listener_->*change)();
    }

    const PlayState& play_;
    modAPIMidi& midi_;
    SoundModel& sound_;
    QString dataFolder_;
    MessageBoxFunction messageBox_;
    ChordListSwitch& chords_;
    FocusHandBack& focus_;
    Listener* listener_ = nullptr;

    VoiceListIndex chosen_ = VoiceListIndex::Ins;
    QList<VoiceRow> rows_;
    int selected_ = -1;
    std::array<bool, kVoiceLists.size()> enabled_{true, true, true, true};
    bool dataFilesNotWritten_ = false;
};

}  // namespace keyvora
