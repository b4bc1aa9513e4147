// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/AudioExport.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "core/export/TakeAudio.h"

namespace keyvora {

using namespace export_text;

// Turns a recorded take into a WAV or FLAC file. The menu handler gets a name, completes its
// extension and passes it to exportFile, which opens a temporary file, a synthesizer and a writer
// in turn, then pulls the sound through them step by step. Each stage that fails reports its
// reason and returns before the commit, so the target is replaced only by the last step.
QString withAudioFileExtension(const QString& name) {
    if (name.endsWith(".wav", Qt::CaseInsensitive) || name.endsWith(".flac", Qt::CaseInsensitive))
        return name;
    return name + "." + kAudioFileExtension;
}

AudioFileType audioFileType(const QString& name) {
    return name.endsWith(".flac", Qt::CaseInsensitive) ? AudioFileType::Flac : AudioFileType::Wav;
}

std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AudioExport::AudioExport(Recorder& recorder, const RecorderSheets& sheets, const PlayState& play,
                         const SoundModel& sound, const OutputState& output, VoiceReading voice,
                         RecorderUi& ui, AudioExportServices services, ExportProgress& progress)
    : ExportCommand(recorder, sheets, play, sound, output, std::move(voice), ui),
      services_(std::move(services)),
      progress_(progress) {
    // An empty std::function throws when called, so the default goes in before exportFile can read
    // the clock.
    if (!services_.clock) services_.clock = steadyMilliseconds;
}

void AudioExport::mnuRecordingExportAudio_Click() {
    const QString name =
        chooseTarget(kNothingToExportAsAudio, FileDialogKind::ExportAudio, kExportAudioTitle);
    if (name.isEmpty()) return;
    // The extension also decides the format: "take" becomes "take.wav", "take.mp3" becomes
    // "take.mp3.wav", and "take.FLAC" stays and is written as FLAC.
    exportFile(withAudioFileExtension(name));
}

bool AudioExport::exportFile(const QString& path) {
    const auto fail = [&](const QString& reason) {
        sayNotWritten(ui_, kExportFailed, path, reason);
        return false;
    };
    if (services_.renderer == nullptr) return fail("The built-in synthesizer is not available.");
    // The sound goes into a new file beside `path`, which takes its place only once complete; a file left
    // uncommitted is removed with `file`.
    QSaveFile file(path);
    // Without this, a folder that refuses new files could make QSaveFile write straight over the
    // existing target, and a cancel could not restore it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    std::string reason;
    const std::unique_ptr<OfflineSynth> synth = services_.renderer->openSynth(kAudioFileRate, reason);
    if (!synth) return fail(QString::fromStdString(reason));
    const std::unique_ptr<AudioFileWriter> writer =
        services_.renderer->openFile(file.handle(), audioFileType(path), kAudioFileRate, reason);
    if (!writer) return fail(QString::fromStdString(reason));

    const TakeEvents take = events();
    TakeAudioRender render(take, *synth, *writer);
    const std::int64_t started = services_.clock();
    bool shown = false;
    while (render.step()) {
        // At exactly 500 ms nothing shows yet; at 501 the dialog opens. Until then a cancel is not
        // polled.
        if (!shown && services_.clock() - started > kShowProgressAfterMs) {
            progress_.show();
            shown = true;
        }
        if (shown && !progress_.update(render.framesDone(), render.framesExpected())) {
            progress_.close();
            ui_.setStatus(kAudioExportCancelled);
            return false;
        }
    }
    if (shown) progress_.close();
    // The loop ends on completion and on failure alike, so the two are told apart here, after the
    // dialog has closed.
    if (render.failed()) return fail(QString::fromStdString(render.error()));
    // Finishing writes the header and sizes, so it must come before the sync and the commit.
    if (!writer->finish()) return fail(QString::fromStdString(writer->error()));
    // Some file systems report a full disk or a failing device only here.
    if (::fsync(file.handle()) != 0)
        return fail(QString::fromStdString(std::generic_category().message(errno)));
    if (!file.commit()) return fail(file.errorString());
    ui_.setStatus(kAudioFileExported);
    return true;
}

}  // namespace keyvora
