// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An audio export's backends as plain values: a synthesizer whose sound is known in advance, a file
// writer that keeps what it is given, a clock that moves only when read, and a progress dialog that
// notes what it is asked to show.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/export/AudioExport.h"
#include "core/export/AudioRenderer.h"

namespace keyvora::test {

/// Renders a square wave at full level 0.5 while a note is held; after the last note-off the level falls
/// in a straight line to silence in `release` frames. Notes the synthesizer is sent are kept with the
/// frame at which they arrived.
class FakeAudioRenderer : public AudioRenderer {
  public:
    struct Received {
        std::int64_t frame;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Received&) const = default;
    };

    // What the synthesizer does.
    std::int64_t release = 14'400;  ///< 0.3 s at 48 kHz
    bool neverFalls = false;        ///< the level stays after the last note-off
    bool synthFails = false;        ///< openSynth refuses
    // What the file does.
    std::int64_t roomFrames = -1;  ///< a write beyond this many frames fails; -1: no limit

    // What happened.
    int synthsOpened = 0;
    int openRate = 0;
    AudioFileType openedType = AudioFileType::Wav;
    std::vector<Received> received;
    std::vector<float> left;
    std::vector<float> right;
    bool finished = false;

    std::unique_ptr<OfflineSynth> openSynth(int rate, std::string& reason) override {
        if (synthFails) {
            reason = "no .sf2 file in /nowhere";
            return nullptr;
        }
        ++synthsOpened;
        openRate = rate;
        received.clear();
        return std::make_unique<Synth>(*this);
    }
    std::unique_ptr<AudioFileWriter> openFile(int fd, AudioFileType type, int rate,
                                              std::string& /*reason*/) override {
        openedType = type;
        openRate = rate;
        left.clear();
        right.clear();
        finished = false;
        return std::make_unique<Writer>(*this, fd);
    }

  private:
    class Synth : public OfflineSynth {
      public:
        explicit Synth(FakeAudioRenderer& owner) : owner_(owner) {}
        void send(std::span<const std::uint8_t> message) override {
            owner_.received.push_back({position_, {message.begin(), message.end()}});
            const int kind = message[0] & 0xF0;
            if (kind == 0x90 && message[2] > 0) {
                held_.insert(message[1]);
            } else if (kind == 0x80 || kind == 0x90) {
                held_.erase(message[1]);
            }
        }
        bool render(float* l, float* r, int frames) override {
            for (int i = 0; i < frames; ++i, ++position_) {
                if (!held_.empty()) {
                    level_ = 0.5f;
                } else if (!owner_.neverFalls) {
                    level_ = std::max(0.0f, level_ - 0.5f / static_cast<float>(owner_.release));
                }
                l[i] = position_ % 2 == 0 ? level_ : -level_;
                r[i] = l[i];
            }
            return true;
        }

      private:
        FakeAudioRenderer& owner_;
        std::set<int> held_;
        std::int64_t position_ = 0;
        float level_ = 0;
    };

    // Keeps the frames and puts them into the file as they come, four bytes a sample.
    class Writer : public AudioFileWriter {
      public:
        Writer(FakeAudioRenderer& owner, int fd) : owner_(owner), fd_(fd) {}
        bool write(const float* l, const float* r, int frames) override {
            if (owner_.roomFrames >= 0 &&
                static_cast<std::int64_t>(owner_.left.size()) + frames > owner_.roomFrames) {
                error_ = std::strerror(ENOSPC);
                return false;
            }
            std::vector<float> pairs;
            for (int i = 0; i < frames; ++i) {
                owner_.left.push_back(l[i]);
                owner_.right.push_back(r[i]);
                pairs.insert(pairs.end(), {l[i], r[i]});
            }
            const auto size = static_cast<long>(pairs.size() * sizeof(float));
            return ::write(fd_, pairs.data(), pairs.size() * sizeof(float)) == size;
        }
        bool finish() override {
            owner_.finished = true;
            return true;
        }
        std::string error() const override { return error_; }

      private:
        FakeAudioRenderer& owner_;
        int fd_;
        std::string error_;
    };
};

/// A clock that moves `step` milliseconds each time it is read.
struct SteppingClock {
    std::int64_t now = 0;
    std::int64_t step = 0;
    ElapsedClock clock() {
        return [this] { return now += step; };
    }
};

/// Notes the progress dialog's calls; cancels at the update numbered `cancelAt` (from 1; 0: never).
class FakeProgress : public ExportProgress {
  public:
    void show() override { ++shown; }
    bool update(std::int64_t done, std::int64_t total) override {
        updates.emplace_back(done, total);
        return cancelAt == 0 || static_cast<int>(updates.size()) < cancelAt;
    }
    void close() override { ++closed; }

    int shown = 0;
    int closed = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> updates;
    int cancelAt = 0;
};

}  // namespace keyvora::test
