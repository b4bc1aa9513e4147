// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder on the main window: the Record and Play toggles, the views of the two recording sheets,
// the timer tmrRecordnPlay, the File menu's recording commands, and the boxes and file dialogs they show.
// The recording, the recorder and the exports belong to the window; the panel shows and drives them.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/export/AudioExport.h"
#include "core/export/MidiExport.h"
#include "core/recorder/Recorder.h"
#include "core/recorder/RecorderSheets.h"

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
/// area, and once connected runs the recorder on them. The sheets lie behind the voice list: they show
/// the recording and are never seen. The view modes place the toggles.
class RecorderPanel : public QObject, private RecorderUi {
    Q_OBJECT
  public:
    /// The sheet views show `sheets`, which outlive the panel.
    RecorderPanel(QWidget* client, RecorderSheets& sheets);
    ~RecorderPanel() override;

    /// What the panel drives and shows on the window.
    struct Wiring {
        Recorder* recorder = nullptr;
        MidiExport* midiExport = nullptr;
        AudioExport* audioExport = nullptr;
        QStatusBar* statusBar = nullptr;
        QAction* mnuNewRecording = nullptr;
        QAction* mnuRecordingBegin = nullptr;
        QAction* mnuRecordingPlay = nullptr;
        QAction* mnuRecordingSave = nullptr;
        QAction* mnuRecordingLoad = nullptr;
        QAction* mnuRecordingExportMidi = nullptr;
        QAction* mnuRecordingExportAudio = nullptr;
        /// Computer-keyboard play, which takes the keyboard back when it is on.
        KeyboardMode* keyboardMode = nullptr;
    };
    /// Connects the toggles, the menu commands and the timer to the recorder and the exports.
    void connectRecorder(const Wiring& wiring);

    /// The boxes, file dialogs and status line the recorder and the exports show.
    RecorderUi& ui() { return *this; }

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

    /// The audio export's progress dialog, made at its first use.
    ExportProgressDialog& exportProgress();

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
    // The views' models: they read the sheets, which outlive the panel.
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
    std::unique_ptr<ExportProgressDialog> exportProgress_;
};

}  // namespace keyvora
