// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "MIDI Input" menu's logic: the system's sources, the one chosen, its messages handed from the MIDI
// system's thread to the window's and played there, and the choice kept across starts.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/input/InputQueue.h"
#include "core/input/InputRouter.h"
#include "core/input/MidiInputBackend.h"
#include "core/midi/modAPIMidi.h"

namespace keyvora {

/// Where the chosen source's name is kept between runs; empty for "None".
struct InputSetting {
    std::function<std::string()> load;
    std::function<void(const std::string&)> save;
};

/// True when `name` begins with `prefix` in any mix of upper and lower case.
bool beginsWithAnyCase(const std::string& name, const std::string& prefix);

/// Connects the chosen source and plays its messages through the router on the window's thread.
class MidiInput {
  public:
    /// Told after the chosen source changed (a choice, a failed start, a source that went away).
    using ChangeListener = std::function<void()>;

    MidiInput(MidiInputBackend& backend, InputRouter& router, MessageBoxFunction messageBox,
              InputSetting setting, std::size_t queueCapacity = InputQueue::kDefaultCapacity);
    /// Closes the source; its held notes are not stopped here (the window stops all notes itself).
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    /// Lists the sources afresh (the menu does so each time it opens).
    const std::vector<std::string>& listSources();
    const std::vector<std::string>& sources() const { return sources_; }
    /// The source connected now; empty for none.
    const std::string& chosen() const { return chosen_; }

    /// Chooses source `index` of the latest listing, or none for -1, and remembers the choice. The last
    /// source is disconnected and its held notes stop. A source that cannot be opened shows the error
    /// box and changes nothing. False then.
    bool choose(int index);
    /// At start-up: with a `prefix` (the command line's), the first source whose name begins with it in
    /// any case; otherwise the remembered source when it is there. Nothing is remembered anew.
    void startUp(const std::string& prefix);

    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    const InputQueue& queue() const { return queue_; }
    /// The most messages played in one turn of the window's event loop; more wait for the next turn,
    /// so that a flood leaves the window free to answer.
    static constexpr std::size_t kBatch = 256;

  private:
    /// Parses one connection's bytes on the MIDI system's thread and queues its messages.
    class Feed : public MidiInputReceiver {
      public:
        Feed(InputQueue& queue, std::uint32_t id) : queue_(queue), id_(id) {}
        void receive(const std::uint8_t* bytes, std::size_t size) override;

      private:
        InputQueue& queue_;
        std::uint32_t id_;
        MidiParser parser_;
    };

    /// Opens source `index`; on success the last source is closed and this one is current.
    bool open(int index);
    void closeCurrent();
    /// On the window's thread: plays the queued messages of the current source.
    void drain();
    /// On the window's thread: the source of connection `id` may have gone away.
    void checkVanished(std::uint32_t id);
    void changed() {
        if (listener_) listener_();
    }

    MidiInputBackend& backend_;
    InputRouter& router_;
    MessageBoxFunction messageBox_;
    InputSetting setting_;
    QObject context_;  ///< the window's thread, where drains and losses are delivered
    InputQueue queue_;
    std::vector<std::string> sources_;
    std::string chosen_;
    std::uint32_t nextId_ = 1;
    std::uint32_t currentId_ = 0;
    std::unique_ptr<Feed> feed_;
    std::unique_ptr<MidiInputConnection> connection_;
    std::vector<QueuedMessage> batch_;
    ChangeListener listener_;
};

}  // namespace keyvora
