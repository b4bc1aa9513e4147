// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder: recording with overdub, playback on the 10 ms clock, new recording, and saving and
// loading recording files. Widgets, boxes and dialogs are reached through RecorderUi.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "core/performance/KeyDisplay.h"
#include "core/performance/NoteEngine.h"
#include "core/performance/PlayState.h"
#include "core/performance/RecordingState.h"
#include "core/recorder/FileAccess.h"
#include "core/recorder/RecorderSheets.h"

namespace keyvora {

/// Captions and texts the recorder shows.
namespace recorder_text {
inline constexpr const char* kBeginRecording = "&Begin Recording";
inline constexpr const char* kStopRecording = "&Stop Recording";
inline constexpr const char* kPlayRecording = "&Play Recording";  ///< the Play menu item at load
inline constexpr const char* kPlay = "Play";
inline constexpr const char* kStop = "Stop";
inline constexpr const char* kRecordingStopped = "Recording Stopped";
inline constexpr const char* kRecordingCleared = "Recording cleared.";
inline constexpr const char* kNewRecordingQuestion = "Are you sure you want to start a new recording?";
inline constexpr const char* kNewRecordingTitle = "New recording";
inline constexpr const char* kNothingToPlay = "Nothing to play!";
inline constexpr const char* kNothingToSave =
    "Nothing to save! To save, you must first record something by clicking on the 'Record' button or "
    "pressing F5.";
inline constexpr const char* kSaveWhat = "Save what?";
inline constexpr const char* kSaveTitle = "Save recording...";
inline constexpr const char* kLoadTitle = "Load a recording...";
inline constexpr const char* kFileSaved = "File saved successfuly.";
inline constexpr const char* kFileLoaded = "File loaded successfuly! Press F6 to play.";
inline constexpr const char* kLoadError = "Error! Unable to load file! File may be corrupt or damaged.";
inline constexpr const char* kErrorTitle = "Error!";
inline constexpr const char* kUnableToOpen = "Unable to open file";
}  // namespace recorder_text

/// Icons of the recorder's message boxes.
enum class BoxIcon { Information, Error };
/// The uses of the file dialog: saving and loading recording files, exporting a take as a MIDI file or
/// as an audio file.
enum class FileDialogKind { Save, Open, ExportMidi, ExportAudio };

/// What the recorder needs of its window. Setting a toggle here never runs the toggle's action.
class RecorderUi {
  public:
    virtual ~RecorderUi() = default;
    virtual void setRecordToggle(bool on) = 0;
    virtual void setPlayToggle(bool on) = 0;
    /// Caption of mnuRecordingBegin.
    virtual void setBeginCaption(const std::string& caption) = 0;
    /// Caption of mnuRecordingPlay.
    virtual void setPlayCaption(const std::string& caption) = 0;
    /// The status line.
    virtual void setStatus(const std::string& text) = 0;
    /// Starts or stops tmrRecordnPlay.
    virtual void setTimerEnabled(bool enabled) = 0;
    /// A modal message box with an OK button.
    virtual void showBox(BoxIcon icon, const std::string& text, const std::string& title) = 0;
    /// A modal message box with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& title) = 0;
    /// The file dialog with the recording files' filter; an empty name when cancelled.
    virtual QString chooseFile(FileDialogKind kind, const QString& title) = 0;
};

/// The error box of a file that could not be written: "<failure> <file>", then the reason.
void sayNotWritten(RecorderUi& ui, const char* failure, const QString& path, const QString& reason);

/// Writes `bytes` as the file at `path` (replaced as a whole, or left as it was when writing fails), then
/// shows `success` in the status line; false after an error box "<failure> <file>" with the reason.
bool writeFileOrSay(RecorderUi& ui, const DiskWrites& disk, const QString& path, std::string_view bytes,
                    const char* failure, const char* success);

/// Runs recording, playback and the recording file over the shared state, the note engine and the
/// recorder's sheets.
class Recorder {
  public:
    /// `disk` carries a save's bytes to the disk.
    Recorder(PlayState& play, RecordingState& recording, NoteEngine& engine, const KeyDisplay& keys,
             RecorderSheets& sheets, RecorderUi& ui, ChordSelection selectedChord,
             DiskWrites disk = systemDiskWrites());

    /// The Record toggle changed (by the user or the menu): on starts a recording, off stops it.
    void cmdRecord_Click(bool on);
    /// "&Begin Recording" / "&Stop Recording" (F5).
    void mnuRecordingBegin_Click();
    /// The Play toggle changed: on starts playback, off stops it.
    void cmdPlay_Click(bool on);
    /// "&Play Recording" / "Stop" / "Play" (F6).
    void mnuRecordingPlay_Click();
    /// "&New Recording" (F1): empties both sheets after a Yes.
    void mnuNewRecording_Click();
    /// "&Save Recording..." (F2).
    void mnuRecordingSave_Click();
    /// "&Load Recording..." (F3).
    void mnuRecordingLoad_Click();

    /// Ends a recording: sorts the sheets and makes their first rows current.
    void StopRecording();
    /// Ends playback and stops every key shown down.
    void StopPlayback();
    /// Stops a recording and playback as a save does before it writes: both toggles off, the sheets
    /// sorted with their first rows current, the status line showing the recording's length.
    void stopForFile();

    /// One tick of tmrRecordnPlay: the clock and the recording status, then playback's starts and ends.
    void tmrRecordnPlay_Timer();

    /// Writes the recording to `path` (replaced as a whole, or left as it was when writing fails);
    /// false after an error box that names the file and the reason.
    bool saveFile(const QString& path);
    /// Reads the recording file `path` into the sheets and sorts them; false after the error box, with
    /// the sheets as they were. Only regular files up to kMaxKyvFileBytes are read.
    bool loadFile(const QString& path);

  private:
    void startRecording();
    void startPlayback();
    /// Playback from the first row of each sheet, over the rows the sheets hold now.
    void playFromFirstRows();
    /// Sorts RecSheetStart, then RecSheetEnd, by time.
    void sortSheets();
    /// A row with this time text is acted on at the clock's present tick.
    bool isDue(const std::string& time) const;
    /// Walks one sheet from its current row over the rows due at the clock, calling act(row, key);
    /// true when the last row of this playback was acted on.
    template <typename Act>
    bool actOnDueRows(Sheet& sheet, std::size_t rowsInPlay, Act act);
    void playbackEnded();
    void loadFailed();

    PlayState& play_;
    RecordingState& recording_;
    NoteEngine& engine_;
    const KeyDisplay& keys_;
    RecorderSheets& sheets_;
    RecorderUi& ui_;
    ChordSelection selectedChord_;
    DiskWrites disk_;
    // Rows of each sheet that the running playback walks: those it started with. Rows that a recording
    // over the playback appends come after them and are not played.
    std::size_t startRowsInPlay_ = 0;
    std::size_t endRowsInPlay_ = 0;
    // Per note id of the rows in play: the note's end does not lie after its start (or is empty or no
    // number), so the note stops in the tick that starts it.
    std::vector<bool> endsAtStart_;
};

}  // namespace keyvora
