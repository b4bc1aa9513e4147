// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the composition root that creates every control, places it and connects each
// subsystem's class to it. Behaviour lives in the subsystems' classes, not here.

#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "app/AppTitle.h"
#include "app/WindowControls.h"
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

namespace keyvora {

class SoundModel;
class VoiceBrowser;

/// The main window `Form1`: owns every model and logic object, grouped by what they serve; its panels get
/// references.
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

    /// Playing: the chord list's view, the note engine (StartNote, StopNote, PlayMIDINote and StopMIDINote
    /// of every note source), computer-keyboard and mouse play, and the MIDI controller's routing, then its
    /// source, which goes first.
    struct Performance {
        std::unique_ptr<ChordListView> chordList;
        std::unique_ptr<NoteEngine> noteEngine;
        std::unique_ptr<KeyboardPlay> keyboardPlay;
        std::unique_ptr<MousePlay> mousePlay;
        NoMidiSources noSources;
        std::unique_ptr<InputRouter> inputRouter;
        std::unique_ptr<MidiInput> midiInput;
    };
    /// Recording, playback and the recording files, and the exports of a take. The recording's sheets,
    /// which every note source appends to, are the window's own (see View::recorderSheets).
    struct Recording {
        std::unique_ptr<Recorder> recorder;
        std::unique_ptr<MidiExport> midiExport;
        std::unique_ptr<AudioExport> audioExport;
    };
    /// The voice browser's state and choices, and the preset tune's player that plays over them.
    struct Voices {
        std::unique_ptr<VoiceBrowser> browser;
        std::unique_ptr<PresetTune> tune;
    };
    /// Device and channel selection and Reset Options.
    struct Options {
        std::unique_ptr<DeviceSelection> deviceSelection;
        std::unique_ptr<ChannelSelection> channelSelection;
        std::unique_ptr<ResetOptions> resetOptions;
    };
    /// The panels that drive logic objects, and the menus' adapter.
    struct Adapters {
        std::unique_ptr<RecorderPanel> recorderPanel;
        std::unique_ptr<PresetTunePanel> presetTunePanel;
        std::unique_ptr<OptionsMenus> optionsMenus;
    };
    /// Every part of the window at once, for the tests that drive it from inside.
    struct View {
        SharedState& state;
        /// Every value of the sound controls; other subsystems read and set it, never the panel.
        SoundModel& soundModel;
        /// The recording that keyboard, mouse and controller play append to.
        RecorderSheets& recorderSheets;
        const WindowControls& controls;
        const Performance& performance;
        KeyboardMode& keyboardMode;
        const Recording& recording;
        const Voices& voices;
        const Options& options;
        const Adapters& adapters;
    };

    explicit Form1(Services services, QWidget* parent = nullptr);
    ~Form1() override;

    /// Initialisation: false when another instance runs (the program then ends silently);
    /// otherwise writes the data files.
    bool Form_Initialize();
    /// The load: start values, device list, device open, welcome text; sets MainWindowLoaded last.
    void Form_Load();
    /// True once the load has ended (`MainWindowLoaded`).
    bool loaded() const { return state_.MainWindowLoaded; }

    /// Focus to the chord list when it is enabled, otherwise to the window itself.
    void handBackFocus() override;
    /// The keyboard focus to the window itself.
    void focusWindow() override;
    /// Shows the About box and waits until it is closed.
    void About_Click();
    /// Shows a message box with an OK button and the program's title.
    void showMessage(const QString& text);

    View view();

  protected:
    /// Form_Unload: stops the sounding notes, closes the device and deletes the data files.
    void closeEvent(QCloseEvent* event) override;

  private:
    // The controls and the menus (Form1Controls.cpp).
    void buildControls();
    void buildMenus();
    void stackControls();
    /// Makes the view modes and the accessible layout over the finished controls.
    void placeControls();
    void setClientSize(int widthTwips, int heightTwips);
    /// Opens one of the maker's web pages in the user's browser (`mnuOnlineHelp`, `mnuwebsite`,
    /// `mnuSupport`).
    void openWebLink(WebLink link);
    /// Stops every note the program has sounding on the open device, before it is closed.
    void StopAllNotes();
    /// The port reported that an output may have gone: when the open one has, says so in the status bar.
    void outputLost();

    // Performance and recording (Form1Performance.cpp).
    /// Creates the note engine and the computer-keyboard and mouse play and connects them to the chord
    /// list, cmdKeyboard, the on-screen keyboard and the menu command mnuPlaykeyboard; then creates the
    /// recorder and the exports over them and connects the recorder's panel and File menu commands.
    void connectPerformance();
    void connectMidiInput();

    // Voices, options and the preset tune (Form1Options.cpp).
    /// The voice the browser sent last: its list, and the bank LSB and program of the list's selected row.
    std::optional<ChosenVoice> chosenVoice() const;
    /// Creates the voice browser and its panel, attached to each other.
    void buildVoiceBrowser();
    /// Creates device and channel selection, Reset Options and the preset tune, and connects them to the
    /// voice browser and to their controls and menu items.
    void connectOptions();

    // What every subsystem shares.
    Services services_;
    SharedState state_;
    std::unique_ptr<modAPIMidi> midi_;
    std::unique_ptr<SoundModel> soundModel_;
    RecorderSheets sheets_;

    WindowControls controls_;
    Performance performance_;
    Recording recording_;
    // Gone before everything it watches (the performance, the recorder, the models), declared above.
    std::unique_ptr<KeyboardMode> keyboardMode_;
    Voices voices_;
    Options options_;
    // Declared last, so that they and their connections are gone before the logic they reach.
    Adapters adapters_;
};

}  // namespace keyvora
