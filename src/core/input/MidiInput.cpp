// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/input/MidiInput.h"

#include <algorithm>
#include <cctype>

namespace keyvora {

// Brings a MIDI source's bytes to the router on the thread context_ belongs to. Feed parses them
// on the MIDI system's thread and queues each message under its connection's id; the queue's wake
// posts drain, which plays those whose id is still current. Opening takes a new id and closing
// sets the current one to 0, so drain discards what an earlier source left behind.
bool beginsWithAnyCase(const std::string& name, const std::string& prefix) {
    if (name.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

void MidiInput::Feed::receive(const std::uint8_t* bytes, std::size_t size) {
    parser_.feed(bytes, size, [this](const ChannelMessage& message) { queue_.push(message, id_); });
}

MidiInput::MidiInput(MidiInputBackend& backend, InputRouter& router, MessageBoxFunction messageBox,
                     InputSetting setting, std::size_t queueCapacity)
    : backend_(backend),
      router_(router),
      messageBox_(std::move(messageBox)),
      setting_(std::move(setting)),
      // Posted at once from the MIDI system's thread: no timer or polling stands between a key on the
      // controller and its note.
      queue_(
          [this] {
              QMetaObject::invokeMethod(
                  &context_, [this] { drain(); }, Qt::QueuedConnection);
          },
          queueCapacity) {}

MidiInput::~MidiInput() {
    connection_.reset();  // no more bytes from here on
}

const std::vector<std::string>& MidiInput::listSources() {
    sources_ = backend_.sourceNames();
    return sources_;
}

bool MidiInput::choose(int index) {
    if (index < 0) {
        closeCurrent();
    } else if (!open(index)) {
        return false;
    }
    if (setting_.save) setting_.save(chosen_);
    changed();
    return true;
}

void MidiInput::startUp(const std::string& prefix) {
    const std::string remembered = setting_.load ? setting_.load() : std::string();
    if (prefix.empty() && remembered.empty()) return;
    listSources();
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        // An empty prefix would match every name, so the remembered name is compared instead, in
        // full and with case.
        const bool match =
            prefix.empty() ? sources_[i] == remembered : beginsWithAnyCase(sources_[i], prefix);
        if (!match) continue;
        if (open(static_cast<int>(i))) changed();
        return;
    }
}

bool MidiInput::open(int index) {
    if (index >= static_cast<int>(sources_.size())) return false;
    // Even a failed open uses up its id, so messages it may have queued do not match the next
    // source.
    const std::uint32_t id = nextId_++;
    auto feed = std::make_unique<Feed>(queue_, id);
    std::unique_ptr<MidiInputConnection> connection;
    const MidiResult result = backend_.open(
        index, *feed,
        [this, id] {
            QMetaObject::invokeMethod(
                &context_, [this, id] { checkVanished(id); }, Qt::QueuedConnection);
        },
        connection);
    if (result != midierr::kOk || !connection) {
        messageBox_("Error in opening MIDI input\r\n" + backend_.errorText(result));
        return false;
    }
    // The old source closes only once the new one is open. This clears currentId_ and chosen_, so
    // it must come before they are set.
    closeCurrent();
    currentId_ = id;
    feed_ = std::move(feed);
    connection_ = std::move(connection);
    chosen_ = sources_[static_cast<std::size_t>(index)];
    return true;
}

void MidiInput::closeCurrent() {
    // The connection goes first: once its destructor returns, the feed is called no more and can
    // be freed.
    connection_.reset();
    feed_.reset();
    currentId_ = 0;  // what the last source left in the queue is not played
    chosen_.clear();
    // Note-offs still queued will not be played, so held notes are stopped here.
    router_.releaseAll();
}

void MidiInput::drain() {
    batch_.clear();
    const bool more = queue_.take(batch_, kBatch);
    for (const QueuedMessage& queued : batch_) {
        if (queued.connection == currentId_) router_.play(queued.message);
    }
    // Needed because push does not wake while a drain is due; 600 waiting messages take turns of
    // 256, 256 and 88.
    if (more)
        QMetaObject::invokeMethod(
            &context_, [this] { drain(); }, Qt::QueuedConnection);
}

void MidiInput::checkVanished(std::uint32_t id) {
    if (id != currentId_ || !connection_ || !connection_->vanished()) return;
    // Must precede closeCurrent, whose zeroed id would make drain discard these messages.
    drain();  // what it sent before it went still plays, its note-offs too
    closeCurrent();
    changed();
}

}  // namespace keyvora
