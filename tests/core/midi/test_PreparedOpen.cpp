// SPDX-License-Identifier: GPL-3.0-or-later
// Prepare then open: a device made ahead (on the opening thread or one of its own) and handed to the open
// that follows, a failure reported once, and an open while the device is still being made.

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/midi/PreparedOpen.h"

namespace keyvora {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// The devices a make function made, and what each was sent.
struct Devices {
    // Stands for an open device. Holding the lifetime pointer is what keeps the PreparedOpen
    // reporting itself open; destroying the connection lets go of it.
    struct Connection : OutputConnection {
        Connection(Devices& devices, std::shared_ptr<void> lifetime)
            : devices(devices), lifetime(std::move(lifetime)) {}
        // Copies the bytes, so the log stays valid after the caller's buffer is gone.
        MidiResult send(MessageBytes message) override {
            devices.sent.emplace_back(message.begin(), message.end());
            return midierr::kOk;
        }
        Devices& devices;
        std::shared_ptr<void> lifetime;
    };

    /// Makes a device, or fails with `failure` and its words while failures are left.
    PreparedOpen::Make make() {
        // The function captures this object by pointer, so Devices must outlive the PreparedOpen
        // and each connection made from it. The tests declare it first for that reason.
        return [this](std::shared_ptr<void> lifetime) {
            ++made;
            PreparedOpen::Opened opened;
            // On this path the lifetime pointer is dropped when the function returns, so a failed
            // device does not count as open.
            if (failures > 0) {
                --failures;
                opened.result = midierr::kNoAudioOutput;
                opened.detail = "no output";
                return opened;
            }
            opened.connection = std::make_unique<Connection>(*this, std::move(lifetime));
            return opened;
        };
    }

    // Counts attempts, failed ones included, which is how the tests tell a device taken from a
    // preparation from one made anew.
    int made = 0;
    int failures = 0;
    std::vector<Bytes> sent;
};

// Taking Bytes lets the tests write a message as a braced list.
MidiResult send(OutputConnection& connection, const Bytes& bytes) { return connection.send(bytes); }

// The count of makes shows who did the work: it stays 1 through two preparations, the open and a
// further preparation, and reaches 2 only when an open finds nothing ready.
TEST(PreparedOpen, TheOpenHandsOverWhatWasPreparedAndTheDeviceIsOpenWhileItsConnectionLives) {
    Devices devices;
    PreparedOpen device(devices.make());
    device.prepare(false);
    device.prepare(false);
    EXPECT_EQ(devices.made, 1) << "prepared once";
    std::unique_ptr<OutputConnection> connection;
    std::string detail;
    ASSERT_EQ(device.open(connection, detail), midierr::kOk);
    EXPECT_EQ(devices.made, 1) << "the open took what was prepared";
    EXPECT_TRUE(device.isOpen());
    device.prepare(false);
    EXPECT_EQ(devices.made, 1) << "an open device is not prepared again";
    std::unique_ptr<OutputConnection> second;
    EXPECT_EQ(device.open(second, detail), midierr::kAllocated);
    EXPECT_EQ(second, nullptr);

    // Nothing is closed by name: destroying the connection releases the lifetime pointer, and the
    // device can be opened again.
    connection.reset();
    EXPECT_FALSE(device.isOpen());
    ASSERT_EQ(device.open(connection, detail), midierr::kOk);
    EXPECT_EQ(devices.made, 2) << "nothing prepared: made by the open";
}

// The one failure is used up by prepare(), and the first open passes on its code and text without
// trying again. The second open makes the device itself, so the total is 2 and not 3.
TEST(PreparedOpen, AFailedPreparationIsReportedOnceAndTheNextOpenTriesAfresh) {
    Devices devices;
    devices.failures = 1;
    PreparedOpen device(devices.make());
    device.prepare(false);
    std::unique_ptr<OutputConnection> connection;
    std::string detail;
    EXPECT_EQ(device.open(connection, detail), midierr::kNoAudioOutput);
    EXPECT_EQ(detail, "no output");
    EXPECT_EQ(connection, nullptr);
    EXPECT_FALSE(device.isOpen());
    // Emptied so that a text left over from the failure cannot be mistaken for one written by the
    // second open.
    detail.clear();
    EXPECT_EQ(device.open(connection, detail), midierr::kOk);
    EXPECT_EQ(detail, "");
    EXPECT_EQ(devices.made, 2);
}

TEST(PreparedOpen, AnOpenWhileTheDeviceIsMadeOnItsOwnThreadReturnsAtOnceAndKeepsTheMessagesInOrder) {
    Devices devices;
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
    PreparedOpen::Make make = devices.make();
    // Holds the make function by reference, so that function is declared before the device and
    // outlives it. The wait keeps the device in the making until the test opens the gate.
    PreparedOpen device([&make, released](std::shared_ptr<void> lifetime) {
        released.wait();
        return make(std::move(lifetime));
    });
    std::unique_ptr<OutputConnection> connection, second;
    std::string detail;
    // Lets the making end whatever happens below, before anything waits for it.
    struct Release {
        std::promise<void>& gate;
        bool done = false;
        void now() {
            // A promise may be set only once; a second set_value() throws, and from the destructor
            // that would end the program. The exchange lets the explicit call and the destructor
            // both run.
            if (!std::exchange(done, true)) gate.set_value();
        }
        ~Release() { now(); }
    } release{gate};

    device.prepare(true);
    // The gate is still shut here, so an open that waited for the device would never return.
    ASSERT_EQ(device.open(connection, detail), midierr::kOk);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.open(second, detail), midierr::kAllocated) << "open, even while still in the making";
    EXPECT_EQ(send(*connection, {0xB0, 7, 100}), midierr::kOk);
    EXPECT_EQ(send(*connection, {0x90, 60, 127}), midierr::kOk);
    // Both sends reported success, yet no device exists to receive them: they are held until it
    // does.
    EXPECT_TRUE(devices.sent.empty());

    release.now();
    // Waits for the making to end and the held messages to be delivered. Only after this may the
    // test read the log, since the device was made on another thread.
    EXPECT_EQ(connection->settle(), midierr::kOk);
    EXPECT_EQ(devices.sent, (std::vector<Bytes>{{0xB0, 7, 100}, {0x90, 60, 127}}));
    // Once settled, a message reaches the device within the send itself, with no second settle().
    EXPECT_EQ(send(*connection, {0x80, 60, 0}), midierr::kOk);
    EXPECT_EQ(devices.sent.back(), (Bytes{0x80, 60, 0}));
    connection.reset();
    EXPECT_FALSE(device.isOpen());
}

}  // namespace
}  // namespace keyvora
