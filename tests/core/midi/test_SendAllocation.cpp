// SPDX-License-Identifier: GPL-3.0-or-later
// A message on its way from the send procedures through the program's port to a device allocates
// nothing: the bytes go as they are, from a buffer on the sender's stack.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/midi/SystemMidiOut.h"
#include "core/midi/modAPIMidi.h"
#include "core/state/SharedState.h"
#include "support/AllocationCounter.h"

namespace keyvora {
namespace {

using test::allocations;
using Bytes = std::vector<std::uint8_t>;

/// One device that keeps what it gets in room made before the sends.
class FixedDevice : public OutputBackend {
  public:
    static constexpr std::size_t kRoom = 4096;

    int deviceCount() override { return 1; }
    std::string productName(int /*index*/) override { return "Fixed"; }
    MidiResult open(int /*index*/, std::unique_ptr<OutputConnection>& connection) override {
        connection = std::make_unique<Connection>(*this);
        return midierr::kOk;
    }

    /// The messages received, each as its bytes (read after the sends).
    std::vector<Bytes> received() const {
        std::vector<Bytes> out;
        std::size_t begin = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            out.emplace_back(bytes_.begin() + static_cast<long>(begin),
                             bytes_.begin() + static_cast<long>(ends_[i]));
            begin = ends_[i];
        }
        return out;
    }

  private:
    class Connection : public OutputConnection {
      public:
        explicit Connection(FixedDevice& device) : device_(device) {}
        MidiResult send(MessageBytes message) override {
            std::size_t at = device_.count_ == 0 ? 0 : device_.ends_[device_.count_ - 1];
            for (std::uint8_t byte : message) device_.bytes_[at++] = byte;
            device_.ends_[device_.count_++] = at;
            return midierr::kOk;
        }

      private:
        FixedDevice& device_;
    };

    std::array<std::uint8_t, kRoom> bytes_{};
    std::array<std::size_t, kRoom> ends_{};
    std::size_t count_ = 0;
};

TEST(SendAllocation, EveryKindOfMessageReachesTheDeviceWithoutAnAllocation) {
    auto owned = std::make_unique<FixedDevice>();
    FixedDevice& device = *owned;
    SystemMidiOut port(std::make_unique<FixedDevice>(), std::move(owned));
    SharedState state;
    ASSERT_EQ(port.open(state.MidiOutHandle, 0), midierr::kOk);
    modAPIMidi midi(
        port, state, [](int) {}, [](const std::string&) { FAIL() << "no error box"; });
    const ByteString systemOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};

    const long before = allocations.load();
    midi.SendNoteOn(60, 127, 0);
    midi.SendControlChange(7, 100, 0);
    midi.SendProgramChange(5, 9);
    midi.SendPitchBend(0, 64, 0);
    midi.SendChannelMessage(0xD3, 0x40, 0);
    midi.SendSysEx(systemOn);
    midi.SendNoteOff(60, 0);
    midi.SendNoteOn(62, 127, 1);
    port.reset(state.MidiOutHandle);
    const long during = allocations.load() - before;

    EXPECT_EQ(during, 0);
    const std::vector<Bytes> received = device.received();
    ASSERT_EQ(received.size(), 8u + 1u + 48u);  // the sends, then reset's note-off and pedal releases
    const std::vector<Bytes> sent(received.begin(), received.begin() + 9);
    EXPECT_EQ(sent, (std::vector<Bytes>{{0x90, 60, 127},
                                        {0xB0, 7, 100},
                                        {0xC9, 5},
                                        {0xE0, 0, 64},
                                        {0xD3, 0x40},
                                        systemOn,
                                        {0x80, 60, 0},
                                        {0x91, 62, 127},
                                        {0x81, 62, 0}}));
}

}  // namespace
}  // namespace keyvora
