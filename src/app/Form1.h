// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the composition root that creates every control, places it and connects each
// subsystem's class to it. Behaviour lives in the subsystems' classes, not here.

#include <QMainWindow>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/MainMenu.h"
#include "core/export/AudioExport.h"
#include "core/export/MidiExport.h"
#include "core/input/InputRouter.h"
#include "core/input/MidiInput.h"
#include "core/midi/modAPIMidi.h"
#include "core/options/ChannelSelection.h"
#include "core/options/DeviceSelection.h"
#include "core/options/ResetOptions.h"
#include "core/performance/KeyboardPlay.h"
#include "core/performance/MousePlay.h"
#include "core/performance/NoteEngine.h"
#include "core/performance/RecordingHooks.h"
#include "core/recorder/Recorder.h"
#include "core/recorder/RecorderSheets.h"
#include "core/state/SharedState.h"
#include "core/system/FocusHandBack.h"
#include "core/system/WebLinks.h"
#include "core/tune/PresetTune.h"
#include "core/voices/ChosenVoice.h"
#include "ui/options/OptionsMenus.h"
#include "ui/performance/ChordListView.h"
#include "ui/performance/KeyboardMode.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/tune/PresetTunePanel.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace keyvora {

class AccessLayout;
class ClientArea;
class CoverPanel;
class OnScreenKeyboard;
class PresetTunePanel;
class RecorderPanel;
class SoundModel;
class SoundPanel;
class ViewModes;
class VoiceBrowser;
class VoiceBrowserPanel;

/// The program's title, shown in the caption and in every message box.
inline constexpr const char* kAppTitle = "Keyvora";

/// The main window `Form1`: owns every model and logic object; its panels get references.
class Form1 : public QMainWindow, private FocusHandBack {
    Q_OBJECT
  public:
    /// What the window needs from outside; tests pass recorders and temporary folders.
    struct Services {
        MidiOutPort* port = nullptr;
        PauseFunction pause = sleepPause;
        MessageBoxFunction messageBox;              ///< empty: a QMessageBox over this window
        QString dataFolder;                         ///< where the data files are written
        std::function<bool()> acquireInstanceLock;  ///< false when another instance runs
        std::function<void(const QUrl&)> openUrl;   ///< empty: the user's browser
        RecorderDialogs recorderDialogs;            ///< empty members: the recorder's own boxes and dialog
        AudioExportServices audioExport;            ///< the audio export's renderer and clock
        MidiInputBackend* input = nullptr;          ///< the system's MIDI sources; null: none
        InputSetting inputSetting;                  ///< where the chosen source is kept between runs
        std::string
            midiIn;  ///< the source to connect at the load, by the start of its name; empty: the kept one
    };

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    /// Initialisation: false when another instance runs (the program then ends silently);
    /// otherwise writes the data files.
    bool Form_Initialize();
    /// The load: start values, device list, device open, welcome text; sets MainWindowLoaded last.
    void Form_Load();

    SharedState& state() { return state_; }
    modAPIMidi& midi() { return *midi_; }
    QStatusBar* StatusBar1() const { return statusBar_; }
    /// The client area (everything below the menu bar).
    QWidget* client() const;
    /// Shows a message box with an OK button and the program's title.
    void showMessage(const QString& text);

    // Menus
    const MainMenu& menu() const { return menu_; }
    QAction* Device(int index) const { return menu_.Device[static_cast<std::size_t>(index)]; }
    QAction* Chn(int channel) const { return menu_.Chn[static_cast<std::size_t>(channel)]; }
    QAction* Base(int note) const { return menu_.Base(note); }

    // Controls, by subsystem
    QListWidget* chord() const { return chord_; }
    QPushButton* cmdKeyboard() const { return cmdKeyboard_; }
    OnScreenKeyboard* keyboard() const { return keyboard_; }
    SoundPanel& sound() const { return *sound_; }
    /// Every value of the sound controls; other subsystems read and set it, never the panel.
    SoundModel& soundModel() const { return *soundModel_; }
    VoiceBrowserPanel& voices() const { return *voices_; }
    RecorderPanel& recorder() const { return *recorderPanel_; }
    /// The recording that keyboard, mouse and controller play append to.
    RecorderSheets& recorderSheets() { return sheets_; }
    /// Recording, playback and the recording files; `recorder()` is its panel.
    Recorder& recorderLogic() { return *recorderLogic_; }
    MidiExport& midiExport() { return *midiExport_; }
    AudioExport& audioExport() { return *audioExport_; }
    QPushButton* Preset() const { return preset_; }
    QLabel* Image1() const { return image1_; }
    /// StartNote, StopNote, PlayMIDINote and StopMIDINote of every note source.
    NoteEngine& noteEngine() { return *noteEngine_; }
    KeyboardMode& keyboardMode() { return *keyboardMode_; }
    KeyboardPlay& keyboardPlay() { return *keyboardPlay_; }
    MousePlay& mousePlay() { return *mousePlay_; }
    CoverPanel* picHider(int index) const { return picHider_[static_cast<std::size_t>(index)]; }
    QPushButton* cmdSwitchMode() const { return cmdSwitchMode_; }
    ViewModes& viewModes() const { return *viewModes_; }
    /// Names, Tab chain and the on-screen keyboard's Tab stop for a screen reader and the keyboard alone.
    AccessLayout& access() const { return *access_; }

    /// Reset Options: the tone generator and every sound control back to defaults.
    void runResetOptions() { resetOptions_->run(); }
    /// Focus to the chord list when it is enabled, otherwise to the window itself.
    void handBackFocus() override;
    /// The keyboard focus to the window itself.
    void focusWindow() override;
    /// The voice browser's state and choices; the panel `voices()` shows it.
    VoiceBrowser& voiceBrowser() const { return *voiceBrowser_; }
    PresetTunePanel& presetTune() const { return *presetTunePanel_; }
    /// The preset tune's player.
    PresetTune& tune() { return *tune_; }

    /// Opens one of the maker's web pages in the user's browser (`mnuOnlineHelp`, `mnuwebsite`,
    /// `mnuSupport`).
    void openWebLink(WebLink link);
    /// Shows the About box and waits until it is closed.
    void About_Click();

    /// Stops every note the program has sounding on the open device, before it is closed.
    void StopAllNotes();
    /// The MIDI controller's source and its routing.
    MidiInput& midiInput() { return *midiInput_; }

  protected:
    /// Form_Unload: stops the sounding notes, closes the device and deletes the data files.
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void stackControls();
    void setClientSize(int widthTwips, int heightTwips);
    /// The port reported that an output may have gone: when the open one has, says so in the status bar.
    void outputLost();

    Services services_;
    SharedState state_;
    std::unique_ptr<modAPIMidi> midi_;
    std::unique_ptr<DeviceSelection> deviceSelection_;
    std::unique_ptr<SoundModel> soundModel_;
    RecorderSheets sheets_;

    ClientArea* client_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    MainMenu menu_;
    QListWidget* chord_ = nullptr;
    QPushButton* cmdKeyboard_ = nullptr;
    OnScreenKeyboard* keyboard_ = nullptr;
    SoundPanel* sound_ = nullptr;
    VoiceBrowserPanel* voices_ = nullptr;
    QPushButton* preset_ = nullptr;
    QLabel* image1_ = nullptr;
    std::array<CoverPanel*, 5> picHider_{};
    QPushButton* cmdSwitchMode_ = nullptr;
    ViewModes* viewModes_ = nullptr;
    AccessLayout* access_ = nullptr;

    // Performance: note engine, computer-keyboard play, mouse play (Form1Performance.cpp).
    /// Creates the note engine and the computer-keyboard and mouse play and connects them to the chord
    /// list, cmdKeyboard, the on-screen keyboard and the menu command mnuPlaykeyboard; then creates the
    /// recorder and the exports over them and connects the recorder's panel and File menu commands.
    void connectPerformance();

    std::unique_ptr<ChordListView> chordList_;
    std::unique_ptr<NoteEngine> noteEngine_;
    std::unique_ptr<KeyboardPlay> keyboardPlay_;
    std::unique_ptr<MousePlay> mousePlay_;
    // The MIDI controller: its routing, then its source, which goes first.
    void connectMidiInput();
    NoMidiSources noSources_;
    std::unique_ptr<InputRouter> inputRouter_;
    std::unique_ptr<MidiInput> midiInput_;
    // The recorder and the exports of a take (Form1Performance.cpp).
    std::unique_ptr<Recorder> recorderLogic_;
    std::unique_ptr<MidiExport> midiExport_;
    std::unique_ptr<AudioExport> audioExport_;
    std::unique_ptr<KeyboardMode> keyboardMode_;  // gone before everything it watches, declared above

    // Voices, channel, base note, Reset Options and the preset tune (Form1Options.cpp).
    /// The voice the browser sent last: its list, and the bank LSB and program of the list's selected row.
    std::optional<ChosenVoice> chosenVoice() const;
    /// Creates the voice browser and its panel, attached to each other.
    void buildVoiceBrowser();
    /// Creates device and channel selection, Reset Options and the preset tune, and connects them to the
    /// voice browser and to their controls and menu items.
    void connectOptions();

    std::unique_ptr<VoiceBrowser> voiceBrowser_;
    std::unique_ptr<ChannelSelection> channelSelection_;
    std::unique_ptr<ResetOptions> resetOptions_;
    std::unique_ptr<PresetTune> tune_;

    // The panels that drive logic objects, and the menus' adapter: declared last, so that they and their
    // connections are gone before the logic they reach.
    std::unique_ptr<RecorderPanel> recorderPanel_;
    std::unique_ptr<PresetTunePanel> presetTunePanel_;
    std::unique_ptr<OptionsMenus> optionsMenus_;
};

}  // namespace keyvora
