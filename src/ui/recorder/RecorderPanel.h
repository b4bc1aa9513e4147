// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder on the main window: the Record and Play toggles, the two recording sheets, the timer
// tmrRecordnPlay, the File menu's recording commands, and the boxes and file dialogs they show.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/export/AudioExport.h"
#include "core/export/MidiExport.h"
#include "core/recorder/Recorder.h"
#include "core/recorder/RecorderSheets.h"
#include "core/voices/ChosenVoice.h"

class QAction;
class QFileDialog;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeView;
class QWidget;

namespace keyvora {

class ExportProgressDialog;
class KeyboardMode;
class SheetModel;
class SoundModel;

/// The recorder's message boxes and file dialog, replaceable for tests.
struct RecorderDialogs {
    /// A box with an OK button.
    std::function<void(BoxIcon icon, const QString& text, const QString& title)> box;
    /// A box with Yes and No; true for Yes.
    std::function<bool(const QString& text, const QString& title)> askYesNo;
    /// The file dialog of a save, a load or an export; an empty name when cancelled.
    std::function<QString(FileDialogKind kind, const QString& title)> chooseFile;
};

/// Creates `cmdRecord`, `cmdPlay`, `RecSheetStart`, `RecSheetEnd` and `tmrRecordnPlay` on the client
/// area, and once connected runs the recorder on them. The sheets lie behind the voice list: they hold
/// the recording and are never seen. The view modes place the toggles.
class RecorderPanel : public QObject, private RecorderUi {
    Q_OBJECT
  public:
    explicit RecorderPanel(QWidget* client);
    ~RecorderPanel() override;

    /// What the recorder is connected to on the window.
    struct Wiring {
        PlayState* play = nullptr;
        RecordingState* recording = nullptr;
        NoteEngine* engine = nullptr;
        const KeyDisplay* keys = nullptr;
        ChordSelection selectedChord;
        QStatusBar* statusBar = nullptr;
        QAction* mnuNewRecording = nullptr;
        QAction* mnuRecordingBegin = nullptr;
        QAction* mnuRecordingPlay = nullptr;
        QAction* mnuRecordingSave = nullptr;
        QAction* mnuRecordingLoad = nullptr;
        QAction* mnuRecordingExportMidi = nullptr;
        QAction* mnuRecordingExportAudio = nullptr;
        /// What an export plays the take with beside the play state: the sound panel, the output's XG
        /// header and the voice the browser sent last.
        const SoundModel* sound = nullptr;
        const OutputState* output = nullptr;
        VoiceReading voice;
        /// The built-in synthesizer offline and the file writer of the audio export, and its clock.
        AudioExportServices audio;
        /// Computer-keyboard play, which takes the keyboard back when it is on.
        KeyboardMode* keyboardMode = nullptr;
    };
    /// Connects the toggles, the menu commands and the timer to the recorder.
    void connectRecorder(const Wiring& wiring);

    using Dialogs = RecorderDialogs;
    /// Replaces the boxes and the file dialog (tests do); an empty function keeps the window's own.
    void setDialogs(Dialogs dialogs);

    QPushButton* cmdRecord() const { return cmdRecord_; }
    QPushButton* cmdPlay() const { return cmdPlay_; }
    QTreeView* RecSheetStart() const { return recSheetStart_; }
    QTreeView* RecSheetEnd() const { return recSheetEnd_; }
    QTimer* tmrRecordnPlay() const { return tmrRecordnPlay_; }
    /// The window's single file dialog of the recording files, made at its first use.
    QFileDialog* CommonDialog();
    /// The save dialog of the MIDI file export, made at its first use.
    QFileDialog* ExportDialog();
    /// The save dialog of the audio file export, made at its first use.
    QFileDialog* AudioExportDialog();

    /// The recording the note sources append to.
    RecorderSheets& sheets() { return sheets_; }
    /// Recording, playback and the file commands; valid once connected.
    Recorder& recorder() { return *recorder_; }
    /// The MIDI file export; valid once connected.
    MidiExport& midiExport() { return *midiExport_; }
    /// The audio file export; valid once connected.
    AudioExport& audioExport() { return *audioExport_; }
    /// The audio export's progress dialog.
    ExportProgressDialog& exportProgress() { return *exportProgress_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // RecorderUi
    void setRecordToggle(bool on) override;
    void setPlayToggle(bool on) override;
    void setBeginCaption(const std::string& caption) override;
    void setPlayCaption(const std::string& caption) override;
    void setStatus(const std::string& text) override;
    void setTimerEnabled(bool enabled) override;
    void showBox(BoxIcon icon, const std::string& text, const std::string& title) override;
    bool askYesNo(const std::string& text, const std::string& title) override;
    QString chooseFile(FileDialogKind kind, const QString& title) override;

    void showMessageBox(BoxIcon icon, const QString& text, const QString& title);
    bool askInMessageBox(const QString& text, const QString& title);
    QString chooseInDialog(FileDialogKind kind, const QString& title);

    QWidget* client_;
    RecorderSheets sheets_;
    // The views' models: they read the sheets, so they go before them.
    std::unique_ptr<SheetModel> startModel_;
    std::unique_ptr<SheetModel> endModel_;
    QPushButton* cmdRecord_ = nullptr;
    QPushButton* cmdPlay_ = nullptr;
    QTreeView* recSheetStart_ = nullptr;
    QTreeView* recSheetEnd_ = nullptr;
    QTimer* tmrRecordnPlay_ = nullptr;
    QFileDialog* commonDialog_ = nullptr;
    QFileDialog* exportDialog_ = nullptr;
    QFileDialog* audioExportDialog_ = nullptr;
    Wiring wiring_;
    Dialogs dialogs_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<MidiExport> midiExport_;
    std::unique_ptr<ExportProgressDialog> exportProgress_;
    std::unique_ptr<AudioExport> audioExport_;
};

}  // namespace keyvora
