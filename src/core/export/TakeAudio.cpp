// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/TakeAudio.h"

#include <algorithm>
#include <cmath>

namespace keyvora {

namespace {
constexpr int kChunkFrames = kAudioFileRate / 10;
// Quieter than this (-100 dBFS) is silence: below the noise of any room a take is heard in.
constexpr float kSilence = 1e-5f;
// The silence that shows the sound has died away, the silence the file keeps after it, and the longest
// tail rendered after the last message.
constexpr std::int64_t kSilenceToEnd = 2 * kAudioFileRate;
constexpr std::int64_t kSilenceKept = kAudioFileRate / 2;
constexpr std::int64_t kLongestTail = 30 * kAudioFileRate;
// What the progress expects of a tail before it has seen it.
constexpr std::int64_t kExpectedTail = 3 * kAudioFileRate;

std::int64_t frameAt(std::uint32_t ms) { return std::int64_t{ms} * kAudioFileRate / 1000; }
}  // namespace

TakeAudioRender::TakeAudioRender(const TakeEvents& take, OfflineSynth& synth, AudioFileWriter& file)
    : take_(take),
      synth_(synth),
      file_(file),
      fileStart_(frameAt(take.takeStart)),
      lastMessage_(take.messages.empty() ? 0 : frameAt(take.messages.back().ms)),
      left_(kChunkFrames),
      right_(kChunkFrames) {}

std::int64_t TakeAudioRender::framesExpected() const {
    const std::int64_t playing = std::max(fileStart_, lastMessage_);
    if (position_ < playing) return playing + kExpectedTail;
    // In the tail: it ends once the quiet held back reaches two seconds, or at the longest tail.
    const std::int64_t quiet = static_cast<std::int64_t>(quietLeft_.size());
    return std::min(playing + kLongestTail, std::max(position_ + kSilenceToEnd - quiet, position_));
}

bool TakeAudioRender::step() {
    if (complete_ || failed()) return false;
    const std::int64_t playing = std::max(fileStart_, lastMessage_);
    // The messages due by now go to the synthesizer before the sound that follows them is rendered.
    while (next_ < take_.messages.size() && frameAt(take_.messages[next_].ms) <= position_) {
        synth_.send(take_.messages[next_].bytes);
        ++next_;
    }
    if (position_ < playing) {
        // Up to the next message, the file's start or a chunk, whichever comes first.
        std::int64_t until = std::min(position_ + kChunkFrames, playing);
        if (next_ < take_.messages.size()) until = std::min(until, frameAt(take_.messages[next_].ms));
        if (position_ < fileStart_) until = std::min(until, fileStart_);
        const int frames = static_cast<int>(until - position_);
        const bool inFile = position_ >= fileStart_;
        if (!renderChunk(frames)) return false;
        return !inFile || writeChunk(frames);
    }

    // The tail: rendered until it has been quiet long enough, the quiet held back from the file.
    if (!renderChunk(kChunkFrames)) return false;
    int lastHeard = -1;
    for (int i = kChunkFrames - 1; i >= 0 && lastHeard < 0; --i) {
        if (std::abs(left_[static_cast<std::size_t>(i)]) > kSilence ||
            std::abs(right_[static_cast<std::size_t>(i)]) > kSilence)
            lastHeard = i;
    }
    if (lastHeard >= 0) {
        if (!writeHeldBack(static_cast<std::int64_t>(quietLeft_.size())) || !writeChunk(lastHeard + 1))
            return false;
    }
    holdBack(lastHeard + 1, kChunkFrames - lastHeard - 1);
    const bool quietEnough = static_cast<std::int64_t>(quietLeft_.size()) >= kSilenceToEnd;
    if (quietEnough || position_ - playing >= kLongestTail) {
        // A sound still going at the longest tail keeps everything rendered.
        if (!writeHeldBack(quietEnough ? kSilenceKept : static_cast<std::int64_t>(quietLeft_.size())))
            return false;
        complete_ = true;
        return false;
    }
    return true;
}

bool TakeAudioRender::renderChunk(int frames) {
    if (!synth_.render(left_.data(), right_.data(), frames)) {
        error_ = "The built-in synthesizer stopped rendering.";
        return false;
    }
    position_ += frames;
    return true;
}

bool TakeAudioRender::put(const float* left, const float* right, std::int64_t frames) {
    if (frames <= 0 || file_.write(left, right, static_cast<int>(frames))) return true;
    error_ = file_.error();
    if (error_.empty()) error_ = "The audio file could not be written.";
    return false;
}

bool TakeAudioRender::writeChunk(int frames) { return put(left_.data(), right_.data(), frames); }

void TakeAudioRender::holdBack(int from, int frames) {
    quietLeft_.insert(quietLeft_.end(), left_.begin() + from, left_.begin() + from + frames);
    quietRight_.insert(quietRight_.end(), right_.begin() + from, right_.begin() + from + frames);
}

bool TakeAudioRender::writeHeldBack(std::int64_t frames) {
    if (!put(quietLeft_.data(), quietRight_.data(), std::min<std::int64_t>(frames, quietLeft_.size())))
        return false;
    quietLeft_.clear();
    quietRight_.clear();
    return true;
}

}  // namespace keyvora
