// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/TakeMidiFile.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/export/MidiFile.h"
#include "core/midi/modAPIMidi.h"
#include "core/options/ResetOptions.h"
#include "core/performance/ChordTable.h"
#include "core/performance/NoteEngine.h"
#include "core/recorder/RecordClock.h"
#include "core/recorder/Recorder.h"
#include "core/sound/SoundMessages.h"
#include "core/sound/SoundModel.h"

namespace keyvora {

namespace {

// An output port that lists every message it is sent at the present time. The pause after a message is
// time passing in the list, so the set-up keeps the device's own 50 ms spacing.
class TrackPort : public MidiOutPort {
  public:
    explicit TrackPort(std::vector<TimedMessage>& messages) : messages_(messages) {}

    std::uint32_t now() const { return now_; }
    /// The time of the last message listed (0 before the first).
    std::uint32_t last() const { return messages_.empty() ? 0 : messages_.back().ms; }
    void setNow(std::uint32_t tick) { now_ = tick; }
    void pass(int milliseconds) { now_ += static_cast<std::uint32_t>(milliseconds); }

    int deviceCount() override { return 0; }
    std::string productName(int /*deviceId*/) override { return {}; }
    MidiResult open(DeviceHandle& handle, int /*deviceId*/) override {
        handle = 1;
        return midierr::kOk;
    }
    MidiResult close(DeviceHandle /*handle*/) override { return midierr::kOk; }
    MidiResult send(DeviceHandle /*handle*/, MessageBytes message) override {
        // Never before the message listed last.
        if (!message.empty()) messages_.push_back({std::max(now_, last()), {message.begin(), message.end()}});
        return midierr::kOk;
    }
    MidiResult reset(DeviceHandle /*handle*/) override { return midierr::kOk; }
    MidiResult prepareLong(DeviceHandle /*handle*/, MessageBytes /*message*/) override {
        return midierr::kOk;
    }
    MidiResult unprepareLong(DeviceHandle /*handle*/, MessageBytes /*message*/) override {
        return midierr::kOk;
    }

  private:
    std::vector<TimedMessage>& messages_;
    std::uint32_t now_ = 0;
};

// The recorder's window while a take plays into a file: nothing to show.
class NoWindow : public RecorderUi {
  public:
    void setRecordToggle(bool /*on*/) override {}
    void setPlayToggle(bool /*on*/) override {}
    void setBeginCaption(const std::string& /*caption*/) override {}
    void setPlayCaption(const std::string& /*caption*/) override {}
    void setStatus(const std::string& /*text*/) override {}
    void setTimerEnabled(bool /*enabled*/) override {}
    void showBox(BoxIcon /*icon*/, const std::string& /*text*/, const std::string& /*title*/) override {}
    bool askYesNo(const std::string& /*text*/, const std::string& /*title*/) override { return false; }
    QString chooseFile(FileDialogKind /*kind*/, const QString& /*title*/) override { return {}; }
};

// Which keys the notes played into the file hold down.
class KeysDown : public KeyDisplay {
  public:
    bool isDown(int key) const override { return down_[static_cast<std::size_t>(key)]; }
    void setDown(int key, bool down) override { down_[static_cast<std::size_t>(key)] = down; }

  private:
    std::array<bool, kKeyCount> down_{};
};

// Whether a slider belongs in the set-up: it stands away from its reset value and it shapes the sound.
bool inSetUp(const SoundModel& sound, const SliderRow& row, bool vlVoice) {
    if (row.message.kind == SendKind::PitchBend) return false;  // it springs back to the centre
    // The portamento control names the key the next note glides from: it acts on one note, not the sound.
    if (row.id == SoundSlider::PortamentoCtrl) return false;
    if (isVlSlider(row.id) && !vlVoice) return false;
    // The reset leaves the portamento time alone while portamento is off: it matters only with it on.
    if (row.id == SoundSlider::PortamentoTime && !sound.isOn(SoundSwitch::Portamento)) return false;
    return sound.value(row.id) != row.defaultValue;
}

// Sends the set-up: the sound controls' own messages for the values the panel holds, and the voice
// browser's messages.
void sendSetUp(modAPIMidi& midi, PlayState& play, const TakeSound& with) {
    ByteString systemOn = with.sysExHeader;
    systemOn.insert(systemOn.end(), std::begin(kXgSystemOn), std::end(kXgSystemOn));
    midi.SendSysEx(systemOn);

    const SoundModel& sound = with.sound;
    for (const EffectListRow& list : kEffectListRows)
        sendMessage(midi, effectTypeMessage(list, sound.entry(list.id)));
    const SwitchRow& variation = kSwitchRows[static_cast<std::size_t>(SoundSwitch::Variation)];
    if (sound.isOn(variation.id)) sendMessage(midi, switchMessage(variation, true, play.CurrentChannel));

    const bool vlVoice = with.voice && with.voice->list == kVlVoiceList;
    if (with.voice && with.voice->list >= 0 &&
        with.voice->list < static_cast<int>(kVoiceListBankMsb.size())) {
        const int channel = play.CurrentChannel;
        midi.SendControlChange(0, kVoiceListBankMsb[static_cast<std::size_t>(with.voice->list)], channel);
        midi.SendControlChange(32, with.voice->bankLsb, channel);
        midi.SendProgramChange(with.voice->program, channel);
        if (vlVoice) {
            for (const auto& [low, data] : kVlPartSetup) {
                ByteString message = with.sysExHeader;
                message.insert(message.end(), {0x09, 0x00, low, data, 0xF7});
                midi.SendSysEx(message);
            }
        }
    }

    for (const SliderRow& row : kSliderRows) {
        if (!inSetUp(sound, row, vlVoice)) continue;
        for (const ByteString& message : sliderMessages(row, sound.value(row.id), play.CurrentChannel))
            sendMessage(midi, message);
    }
    for (const SwitchRow& pedal : kSwitchRows) {
        if (pedal.id != SoundSwitch::Variation && sound.isOn(pedal.id))
            sendMessage(midi, switchMessage(pedal, true, play.CurrentChannel));
    }
}

// The tick at which each row of a sheet is due, -1 for a row the clock never reaches.
std::vector<std::int64_t> dueTicks(const Sheet& sheet) {
    std::vector<std::int64_t> out(sheet.rowCount());
    for (std::size_t row = 0; row < out.size(); ++row) out[row] = dueTick(sheet.row(row).time).value_or(-1);
    return out;
}

// Plays the take with the recorder's own playback into the port, one tick after another, passing over the
// ticks at which no row is due. What a tick sends goes into the file at `start` plus 10 ms per tick.
void playTake(const RecorderSheets& sheets, modAPIMidi& midi, PlayState& play, TrackPort& port,
              std::uint32_t start) {
    // Playback walks the sheets' current rows: it walks copies, so the window's rows stay where they are.
    RecorderSheets take = sheets;
    take.RecSheetStart.setChangeHandler({});
    take.RecSheetEnd.setChangeHandler({});
    KeysDown keys;
    NoteEngine engine(midi, play, keys);
    RecordingState run;
    run.RecordClock = std::string(kClockStart);
    NoWindow window;
    Recorder player(play, run, engine, keys, take, window, [] { return kSingleNote; });

    const std::vector<std::int64_t> startDue = dueTicks(take.RecSheetStart);
    const std::vector<std::int64_t> endDue = dueTicks(take.RecSheetEnd);
    std::int64_t tick = 0;
    // The next tick at which the sheet's current row is due; a row whose tick has passed never is.
    const auto nextDue = [&tick](const Sheet& sheet, const std::vector<std::int64_t>& due) -> std::int64_t {
        const std::optional<std::size_t> row = sheet.currentRow();
        if (!row || *row >= due.size() || due[*row] <= tick) return -1;
        return due[*row];
    };

    port.setNow(start);
    player.cmdPlay_Click(true);
    while (run.Playing) {
        const std::int64_t starts = nextDue(take.RecSheetStart, startDue);
        const std::int64_t ends = nextDue(take.RecSheetEnd, endDue);
        const std::int64_t next = starts < 0 ? ends : ends < 0 ? starts : std::min(starts, ends);
        if (next < 0) {
            // Nothing more is ever due: the playback is stopped with its last note, as the user would stop
            // it.
            port.setNow(std::max(start, port.last()));
            player.StopPlayback();
            break;
        }
        run.RecordClock = clockTextAfter(next - 1);
        port.setNow(start + static_cast<std::uint32_t>(next * kRecordTickMs));
        player.tmrRecordnPlay_Timer();
        tick = next;
    }
}

}  // namespace

TakeEvents takeEvents(const RecorderSheets& sheets, const TakeSound& sound) {
    TakeEvents out;
    TrackPort port(out.messages);
    OutputState output;
    output.SysExHeader = sound.sysExHeader;
    port.open(output.MidiOutHandle, kMidiMapper);
    modAPIMidi midi(
        port, output, [&port](int milliseconds) { port.pass(milliseconds); }, [](const std::string&) {});
    PlayState play = sound.play;

    sendSetUp(midi, play, sound);
    // The take starts on the first bar line after the set-up, at the end of the first bar at the earliest.
    const std::uint32_t bars = std::max<std::uint32_t>(1, (port.now() + kTicksPerBar - 1) / kTicksPerBar);
    out.takeStart = bars * kTicksPerBar;
    playTake(sheets, midi, play, port, out.takeStart);
    return out;
}

std::string takeMidiFile(const RecorderSheets& sheets, const TakeSound& sound, std::string_view trackName) {
    MidiFileWriter file(trackName);
    for (const TimedMessage& message : takeEvents(sheets, sound).messages)
        file.add(message.ms, message.bytes);
    return file.bytes();
}

}  // namespace keyvora
