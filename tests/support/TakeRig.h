// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A take to export: the recorder over a note engine on the recording port, the sound panel's values as
// Reset Options leaves them after the start-up, the voice GrandPno, and a folder for the files.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "core/performance/ChordTable.h"
#include "core/performance/RecordingHooks.h"
#include "core/recorder/Recorder.h"
#include "core/sound/SoundModel.h"
#include "core/voices/ChosenVoice.h"
#include "support/EngineRig.h"
#include "support/FakeRecorderUi.h"

namespace keyvora::test {

using S = SoundSlider;

class NoFocus : public FocusHandBack {
  public:
    void handBackFocus() override {}
    void focusWindow() override {}
};

struct TakeRig : EngineRig {
    TakeRig() {
        state.SysExHeader = {0xF0, 0x43, 0x10, 0x4C};
        state.ChordType = kSingleNote;
        // The panel as Reset Options leaves it after the start-up: the sliders whose design values differ
        // from their defaults moved, the type lists on their first entries.
        const std::pair<SoundSlider, int> resetMoves[] = {
            {S::VariationDry, 127}, {S::VariationReverb, 0}, {S::VariationChorus, 0}, {S::ModulationFMod, 0},
            {S::ModulationAMod, 0}, {S::Modulation, 0},      {S::Velocity, 100},      {S::Reverb, 40},
            {S::Chorus, 0},         {S::VariationTime, 0},
        };
        for (const auto& [id, value] : resetMoves) sound.setValue(id, value);
        for (EffectList list : {EffectList::RevType, EffectList::ChoType, EffectList::VarType})
            sound.showEntry(list, 0);
        port.clear();
    }

    /// A file at `path` that holds `bytes`.
    static void writeFile(const QString& path, const std::string& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    /// The take of a loaded recording file: sorted as after a load.
    void load(const std::string& kyv) {
        const QString path = dir.filePath("take.kyv");
        writeFile(path, kyv);
        ASSERT_TRUE(recorder.loadFile(path));
        port.clear();
    }
    /// A recording still running, in which key 24 sounded from 0.5 to 0.8 s.
    void recordKey24() {
        ui.recordToggle = true;
        recorder.cmdRecord_Click(true);
        for (int t = 0; t < 50; ++t) recorder.tmrRecordnPlay_Timer();
        engine.StartNote(24, kSingleNote);
        RecordNoteStart(state, NoteSource::Mouse, 24);
        for (int t = 0; t < 30; ++t) recorder.tmrRecordnPlay_Timer();
        engine.StopNote(24, kSingleNote);
        RecordNoteEnd(state, sheets, NoteSource::Mouse, 24);
        ASSERT_TRUE(state.Recording);
    }
    static std::string readFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }

    NoFocus focus;
    SoundModel sound{midi, state, focus};
    std::optional<ChosenVoice> voice = ChosenVoice{0, 0, 0};  // Ins: GrandPno, as after the start-up
    FakeRecorderUi ui;
    RecorderSheets sheets;
    Recorder recorder{state, state, engine, keys, sheets, ui, [] { return kSingleNote; }};
    QTemporaryDir dir;
};

// While it lives, this thread cannot pass over a file's permissions, as a user other than root cannot
// (root's capabilities to override them are out of its effective set).
class FilePermissionsBind {
  public:
    FilePermissionsBind() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ok_ = ok_ && ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FilePermissionsBind() { ::syscall(SYS_capset, &header_, saved_); }
    FilePermissionsBind(const FilePermissionsBind&) = delete;
    FilePermissionsBind& operator=(const FilePermissionsBind&) = delete;
    bool ok() const { return ok_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

}  // namespace keyvora::test
