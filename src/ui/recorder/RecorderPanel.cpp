// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recorder/RecorderPanel.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include "core/export/MidiFile.h"
#include "core/recorder/KyvFile.h"
#include "core/recorder/RecordClock.h"
#include "ui/controls/Controls.h"
#include "ui/performance/KeyboardMode.h"
#include "ui/recorder/ExportProgressDialog.h"
#include "ui/recorder/SheetModel.h"

namespace keyvora {

namespace {

// Creates the recorder's toggles, its two sheet views and its tick timer on the client area, then
// passes clicks, menu commands and ticks to the recorder and the exports. These answer through the
// RecorderUi overrides, which move the toggles, captions, status line and timer or ask the user
// something. connectRecorder must come before any caption or status call, because those use the
// pointers in wiring_ unchecked. Questions and file choices go to a function in dialogs_ if one is
// set, otherwise to a Qt dialog.
QTreeView* makeSheet(QWidget* client, const char* name, SheetModel& model, const TwipsRect& place) {
    auto* view = new QTreeView(client);
    view->setObjectName(name);
    // The view does not take ownership of the model; the panel's unique_ptr keeps it.
    view->setModel(&model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hidden behind the voice list: the keyboard must not wander into it either.
    view->setFocusPolicy(Qt::NoFocus);
    view->setGeometry(twipsRect(place));
    return view;
}

// Reads the bytes as UTF-8, whereas SheetModel reads the sheets' cells as Latin-1.
QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

RecorderPanel::RecorderPanel(QWidget* client, RecorderSheets& sheets) : QObject(client), client_(client) {
    // The models get no QObject parent, so the unique_ptr is their single owner.
    startModel_ = std::make_unique<SheetModel>(sheets.RecSheetStart, "Start Time", nullptr);
    endModel_ = std::make_unique<SheetModel>(sheets.RecSheetEnd, "End Time", nullptr);
    // Both sheets share one top and size, in twips: the first ends at 4440 + 2775 = 7215, which
    // leaves 105 before the second at 7320.
    recSheetStart_ = makeSheet(client, "RecSheetStart", *startModel_, {4440, 960, 2775, 1455});
    recSheetEnd_ = makeSheet(client, "RecSheetEnd", *endModel_, {7320, 960, 2775, 1455});
    cmdRecord_ = makeToggle(client, "cmdRecord", "Record");
    cmdPlay_ = makeToggle(client, "cmdPlay", "Play");
    tmrRecordnPlay_ = new QTimer(this);
    tmrRecordnPlay_->setObjectName("tmrRecordnPlay");
    tmrRecordnPlay_->setInterval(kRecordTickMs);
    // The clock counts ticks: a coarse timer would slow recording and playback alike.
    tmrRecordnPlay_->setTimerType(Qt::PreciseTimer);
}

// The sheets' models go with the panel, which goes before the sheets they read; their views, which the
// client area deletes later, are told and show nothing from then on.
RecorderPanel::~RecorderPanel() = default;

// Call this once: a second call would add a second set of connections, and each click would then
// run two handlers. The lambdas hold the recorder and export pointers themselves, not wiring_, so
// those objects must live as long as signals can arrive. With the panel as context, the
// connections end when it is destroyed.
void RecorderPanel::connectRecorder(const Wiring& wiring) {
    wiring_ = wiring;
    Recorder* r = wiring.recorder;
    connect(tmrRecordnPlay_, &QTimer::timeout, this, [r] { r->tmrRecordnPlay_Timer(); });
    connect(cmdRecord_, &QPushButton::toggled, this, [r](bool on) { r->cmdRecord_Click(on); });
    connect(cmdPlay_, &QPushButton::toggled, this, [r](bool on) { r->cmdPlay_Click(on); });
    connect(wiring.mnuNewRecording, &QAction::triggered, this, [r] { r->mnuNewRecording_Click(); });
    connect(wiring.mnuRecordingBegin, &QAction::triggered, this, [r] { r->mnuRecordingBegin_Click(); });
    connect(wiring.mnuRecordingPlay, &QAction::triggered, this, [r] { r->mnuRecordingPlay_Click(); });
    connect(wiring.mnuRecordingSave, &QAction::triggered, this, [r] { r->mnuRecordingSave_Click(); });
    connect(wiring.mnuRecordingLoad, &QAction::triggered, this, [r] { r->mnuRecordingLoad_Click(); });
    MidiExport* e = wiring.midiExport;
    connect(wiring.mnuRecordingExportMidi, &QAction::triggered, this,
            [e] { e->mnuRecordingExportMidi_Click(); });
    AudioExport* a = wiring.audioExport;
    connect(wiring.mnuRecordingExportAudio, &QAction::triggered, this,
            [a] { a->mnuRecordingExportAudio_Click(); });
    cmdRecord_->installEventFilter(this);
    cmdPlay_->installEventFilter(this);
}

// The window is looked up at the first call and kept by the dialog, so the client area must
// already stand in its final window by then.
ExportProgressDialog& RecorderPanel::exportProgress() {
    if (!exportProgress_) exportProgress_ = std::make_unique<ExportProgressDialog>(client_->window());
    return *exportProgress_;
}

// The whole set is replaced: a function set earlier and left empty here falls back to the panel's
// own dialog.
void RecorderPanel::setDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }

bool RecorderPanel::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the mouse over a recorder toggle hands the keyboard back to computer-keyboard play.
    if (event->type() == QEvent::MouseButtonRelease && (watched == cmdRecord_ || watched == cmdPlay_) &&
        wiring_.keyboardMode != nullptr) {
        // The filter runs before the button handles the release, so the keyboard is handed back
        // before the toggle changes and the recorder hears of it.
        wiring_.keyboardMode->returnFocus();
    }
    // The base returns false, so the button still gets the release and toggles.
    return QObject::eventFilter(watched, event);
}

void RecorderPanel::setRecordToggle(bool on) {
    // setChecked emits toggled when the state changes, which would call cmdRecord_Click as if the
    // user had clicked. Blocking the signal lets the recorder set its own button without
    // re-entering itself; setPlayToggle does the same for cmdPlay_Click.
    const QSignalBlocker quiet(cmdRecord_);
    cmdRecord_->setChecked(on);
}

void RecorderPanel::setPlayToggle(bool on) {
    const QSignalBlocker quiet(cmdPlay_);
    cmdPlay_->setChecked(on);
}

void RecorderPanel::setBeginCaption(const std::string& caption) {
    wiring_.mnuRecordingBegin->setText(text(caption));
}

void RecorderPanel::setPlayCaption(const std::string& caption) {
    wiring_.mnuRecordingPlay->setText(text(caption));
}

// Without a timeout the message stays until another replaces or clears it.
void RecorderPanel::setStatus(const std::string& message) { wiring_.statusBar->showMessage(text(message)); }

void RecorderPanel::setTimerEnabled(bool enabled) {
    if (!enabled) {
        tmrRecordnPlay_->stop();
    } else if (!tmrRecordnPlay_->isActive()) {
        // Starting a running timer begins its interval again, so repeated enabling would delay the
        // next tick and the recording clock with it.
        tmrRecordnPlay_->start();
    }
}

void RecorderPanel::showBox(BoxIcon icon, const std::string& message, const std::string& title) {
    if (dialogs_.box) {
        dialogs_.box(icon, text(message), text(title));
    } else {
        showMessageBox(icon, text(message), text(title));
    }
}

bool RecorderPanel::askYesNo(const std::string& message, const std::string& title) {
    return dialogs_.askYesNo ? dialogs_.askYesNo(text(message), text(title))
                             : askInMessageBox(text(message), text(title));
}

QString RecorderPanel::chooseFile(FileDialogKind kind, const QString& title) {
    return dialogs_.chooseFile ? dialogs_.chooseFile(kind, title) : chooseInDialog(kind, title);
}

void RecorderPanel::showMessageBox(BoxIcon icon, const QString& message, const QString& title) {
    QWidget* window = client_->window();
    // A hidden window is not used as parent; the box then stands on its own. Each icon but Error
    // shows as Information.
    QMessageBox box(icon == BoxIcon::Error ? QMessageBox::Critical : QMessageBox::Information, title, message,
                    QMessageBox::Ok, window->isVisible() ? window : nullptr);
    // Set explicitly, since a box without a parent would not take the window's colours.
    box.setPalette(window->palette());
    box.exec();
}

bool RecorderPanel::askInMessageBox(const QString& message, const QString& title) {
    QWidget* window = client_->window();
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Yes | QMessageBox::No,
                    window->isVisible() ? window : nullptr);
    box.setPalette(window->palette());
    // Escape counts as No, the one button with a rejecting role, so only a pressed Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

QFileDialog* RecorderPanel::CommonDialog() {
    if (commonDialog_ == nullptr) {
        // The window owns the dialog; it is reused, so its state carries over from one use to the
        // next.
        commonDialog_ = new QFileDialog(client_->window());
        commonDialog_->setObjectName("CommonDialog");
        commonDialog_->setNameFilter(qtNameFilter(kKyvFilter));
        commonDialog_->setDefaultSuffix(kKyvExtension);
    }
    return commonDialog_;
}

// Separate from CommonDialog so that the filter and suffix need not be swapped at each use.
QFileDialog* RecorderPanel::ExportDialog() {
    if (exportDialog_ == nullptr) {
        exportDialog_ = new QFileDialog(client_->window());
        exportDialog_->setObjectName("ExportDialog");
        exportDialog_->setNameFilter(kMidiFileFilter);
        exportDialog_->setDefaultSuffix(kMidiFileExtension);
    }
    return exportDialog_;
}

QFileDialog* RecorderPanel::AudioExportDialog() {
    if (audioExportDialog_ == nullptr) {
        audioExportDialog_ = new QFileDialog(client_->window());
        audioExportDialog_->setObjectName("AudioExportDialog");
        // The first filter is the one selected at the start, and the suffix set next is the one
        // the handler below gives it.
        audioExportDialog_->setNameFilters({kWavFileFilter, kFlacFileFilter});
        audioExportDialog_->setDefaultSuffix(kAudioFileExtension);
        // A name typed without an extension takes that of the filter chosen.
        QFileDialog* dialog = audioExportDialog_;
        // The dialog is both sender and context, so the captured pointer cannot outlive it. With
        // the FLAC filter chosen, "take" becomes "take.flac"; a name that has an extension keeps
        // it.
        connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
            dialog->setDefaultSuffix(filter == kFlacFileFilter ? "flac" : kAudioFileExtension);
        });
    }
    return audioExportDialog_;
}

QString RecorderPanel::chooseInDialog(FileDialogKind kind, const QString& title) {
    QFileDialog* dialog = kind == FileDialogKind::ExportMidi    ? ExportDialog()
                          : kind == FileDialogKind::ExportAudio ? AudioExportDialog()
                                                                : CommonDialog();
    dialog->setWindowTitle(title);
    const bool save = kind != FileDialogKind::Open;
    // Set at every call because CommonDialog serves both loading and saving. ExportMidi, for
    // example, gives AcceptSave with AnyFile, so a new name is allowed, while Open demands an
    // existing file.
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancelling returns an empty name, which callers must take as no choice.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

}  // namespace keyvora
