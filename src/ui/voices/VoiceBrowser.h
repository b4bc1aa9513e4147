#pragma once
// The voice browser's behaviour: choosing a voice list (VoiceOption_Click) and a voice
// (ListView1_Click), with the VL plug-in's set-up on channel 1.

#include <QObject>
#include <QString>
#include <functional>

#include "core/midi/modAPIMidi.h"
#include "core/options/ResetOptions.h"
#include "core/performance/PlayState.h"

namespace keyvora {

class SoundModel;
class VoiceBrowserPanel;

/// The four voice lists, by option index.
enum VoiceListIndex { kInsList = 0, kFxList = 1, kDrumList = 2, kVlList = 3 };

/// Fills ListView1 from the voice-list files and sends bank select and program change.
class VoiceBrowser : public QObject, public VoiceListChoice {
    Q_OBJECT
  public:
    /// What the browser switches beyond its own controls.
    struct Hooks {
        MessageBoxFunction messageBox;
        /// Selects the chord list's first entry, "a=Single Note".
        std::function<void()> selectSingleNote;
        std::function<void(bool)> setChordListEnabled;
        /// True while the "Preset Song" toggle is down.
        std::function<bool()> presetDown;
        /// Focus to the chord list when it is enabled, otherwise to the main window.
        std::function<void()> handBackFocus;
    };

    /// The voice lists are read from dataFolder, where the start-up writes them.
    VoiceBrowser(VoiceBrowserPanel& panel, const PlayState& play, modAPIMidi& midi, SoundModel& sound,
                 QString dataFolder, Hooks hooks, QObject* parent = nullptr);

    /// Chooses voice list index (0 Ins, 1 FX, 2 Drum, 3 VL): fills the list, sends the list's bank MSB
    /// and the first voice's bank LSB and program, and sets the VL sliders and the chord list.
    void VoiceOption_Click(int index) override;
    /// Sends the selected voice's bank LSB and program.
    void ListView1_Click();

    /// Index of the option selected now.
    int selectedList() const;
    /// Enables or disables the Ins, FX and VL options (the Drum option stays as it is).
    void setOtherListsEnabled(bool enabled) override;

    /// The start-up could not write the data files and has said so: a list that cannot be read then
    /// stays empty without a box of its own, since the cause is the one already reported.
    void dataFilesNotWritten() { dataFilesNotWritten_ = true; }

    /// The list's file name in the data folder.
    static QString fileName(int index);
    /// The bank-select MSB sent when the list is chosen.
    static int bankMsb(int index);

  private:
    void fillList(int index);
    void sendSelectedVoice();

    VoiceBrowserPanel& panel_;
    const PlayState& play_;
    modAPIMidi& midi_;
    SoundModel& sound_;
    QString dataFolder_;
    Hooks hooks_;
    bool dataFilesNotWritten_ = false;
};

}  // namespace keyvora
