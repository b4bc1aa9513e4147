// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Export as &Audio File..." (F8): the take as the built-in synthesizer plays it with the panel's sound,
// rendered offline into a WAV or FLAC file.

#include <QString>
#include <cstdint>
#include <functional>

#include "core/export/AudioRenderer.h"
#include "core/export/ExportCommand.h"

namespace keyvora {

/// The save dialog's filters, WAV first, and its default extension.
inline constexpr const char* kWavFileFilter = "WAV Files (*.wav)";
inline constexpr const char* kFlacFileFilter = "FLAC Files (*.flac)";
inline constexpr const char* kAudioFileExtension = "wav";

/// An export that lasts longer than this shows its progress.
inline constexpr std::int64_t kShowProgressAfterMs = 500;

/// The name a take is exported under as audio: ".wav" is appended unless the name ends in ".wav" or
/// ".flac" in any case.
QString withAudioFileExtension(const QString& name);
/// The kind of audio file a name asks for: FLAC for ".flac" in any case, otherwise WAV.
AudioFileType audioFileType(const QString& name);

/// Milliseconds from a fixed point, steadily rising.
using ElapsedClock = std::function<std::int64_t()>;
/// The system's steady clock.
std::int64_t steadyMilliseconds();

/// What the audio export needs from outside the logic.
struct AudioExportServices {
    /// The built-in synthesizer offline and the audio file writer; none: an export says it cannot render.
    AudioRenderer* renderer = nullptr;
    /// Times the export; empty: the system's steady clock.
    ElapsedClock clock;
};

/// The window's side of a long export: a progress dialog with a Cancel button.
class ExportProgress {
  public:
    virtual ~ExportProgress() = default;
    /// Shows the dialog.
    virtual void show() = 0;
    /// Shows that `done` of `total` is done and lets the window answer; false once the user has cancelled.
    virtual bool update(std::int64_t done, std::int64_t total) = 0;
    /// Closes the dialog.
    virtual void close() = 0;
};

/// Exports the recorder's take as an audio file through the recorder's window.
class AudioExport : public ExportCommand {
  public:
    /// What the take is exported with (see ExportCommand); `progress` shows an export that takes long.
    AudioExport(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                const SoundModel& sound, const OutputState& output, VoiceReading voice, RecorderUi& ui,
                AudioExportServices services, ExportProgress& progress);

    /// "Export as &Audio File..." (F8): with no take a box says so; otherwise the recording and playback
    /// stop as for a save, and the take goes to the file chosen in the save dialog.
    void mnuRecordingExportAudio_Click();
    /// Renders the take into the audio file `path`: WAV, or FLAC for a name ending in ".flac"; stereo,
    /// 48 kHz, 24-bit. The file is written beside `path` and takes its place only once complete; a
    /// failure shows an error box that names the file and the reason, and a cancel leaves a status text;
    /// either way `path` stays as it was and nothing else is left behind. True when the file is in place.
    bool exportFile(const QString& path);

  private:
    AudioExportServices services_;
    ExportProgress& progress_;
};

}  // namespace keyvora
