// SPDX-License-Identifier: GPL-3.0-or-later
// The JACK probe against a JACK server of the test's own: what it reports of the server (its rate, its
// MIDI ports and their connections), the connection made ahead, the server's loss with the clients that
// close before the probe's own, and the next server; without a server it answers no, silently.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "backends/jack/JackProbe.h"
#include "support/JackMidiRecorder.h"
#include "support/JackMidiSender.h"
#include "support/JackTestServer.h"

namespace keyvora::test {
namespace {

// A fixture starts a fresh server for each test that needs one, while the last test goes without
// it and points JACK at a server name that does not exist. Recorder, sender and patch clients put
// ports and a connection on the server, and the probe's answers are compared with them. The loss
// test depends on its order: stop the server, wait for the report, drop the lost client, and only
// then start a server and connect again. This rate is both handed to the server and expected back
// from the probe.
constexpr int kServerRate = 44100;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

/// Waits until flag is set or five seconds have passed.
bool waitFor(const std::atomic<bool>& flag) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reads the flag once more, so a set that lands during the last sleep still counts although
    // the deadline has passed.
    return flag;
}

class JackProbeTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    JackTestServer server{kServerRate};  // first in, last out: every client is gone before it stops
};

TEST_F(JackProbeTest, ReportsTheServersRateItsMidiPortsByDirectionAndTheirConnections) {
    JackMidiRecorder device("Probe Device");
    JackMidiSender controller("Probe Controller");
    ASSERT_TRUE(device.ok());
    ASSERT_TRUE(controller.ok());

    JackProbe probe;
    ASSERT_TRUE(probe.connect());
    EXPECT_TRUE(probe.connected());
    EXPECT_FALSE(probe.serverLost());
    EXPECT_EQ(probe.sampleRate(), kServerRate);

    EXPECT_TRUE(contains(probe.midiInputPorts(), "Probe Device:midi_in"));
    EXPECT_FALSE(contains(probe.midiInputPorts(), "Probe Controller:midi_out"));
    EXPECT_TRUE(contains(probe.midiOutputPorts(), "Probe Controller:midi_out"));
    EXPECT_FALSE(contains(probe.midiOutputPorts(), "Probe Device:midi_in"));
    EXPECT_TRUE(probe.portExists("Probe Device:midi_in"));
    EXPECT_FALSE(probe.portExists("Probe Device:nothing"));
    EXPECT_EQ(probe.connections("Probe Device:midi_in"), std::vector<std::string>{});

    // A patch made by another client: the probe sees it listed and carried.
    jack_client_t* patch = jack_client_open("Probe Patch", JackNoStartServer, nullptr);
    ASSERT_NE(patch, nullptr);
    // JACK takes the source port first and the destination second, so the sender's output comes
    // before the recorder's input.
    ASSERT_EQ(jack_connect(patch, "Probe Controller:midi_out", "Probe Device:midi_in"), 0);
    EXPECT_TRUE(probe.waitUntilCarried("Probe Device:midi_in", "Probe Controller:"));
    EXPECT_EQ(probe.connections("Probe Device:midi_in"),
              std::vector<std::string>{"Probe Controller:midi_out"});
    EXPECT_FALSE(probe.waitUntilCarried("Probe Device:midi_in", "Somebody Else:"));
    jack_client_close(patch);

    EXPECT_TRUE(probe.waitForCycles(3, std::chrono::seconds(2)));
    // The probe stays connected while the port goes away, and it listed that port above, so an
    // answer kept from the earlier listing would fail here.
    device.close();
    EXPECT_FALSE(contains(probe.midiInputPorts(), "Probe Device:midi_in"));
}

TEST_F(JackProbeTest, ConnectsAheadAndRunsWhatFollowsOnceTheServerAnswered) {
    JackProbe probe;
    std::atomic<bool> followed{false};
    probe.connectAhead([&followed] { followed = true; });
    // Nothing waits between this question and the check of the flag, so the callback must have run
    // by the time connected() returns.
    EXPECT_TRUE(probe.connected()) << "a question waits for the connection made ahead";
    EXPECT_TRUE(followed);
    EXPECT_EQ(probe.sampleRate(), kServerRate);
}

TEST_F(JackProbeTest, HearsItsServerGoClosesTheOtherClientsFirstAndConnectsToTheNextServer) {
    JackProbe probe;
    std::atomic<bool> lost{false};
    probe.setLossListener([&lost] { lost = true; });
    ASSERT_TRUE(probe.connect());
    std::vector<std::string> closed;
    probe.beforeDrop([&closed] { closed.push_back("kept"); });
    // beforeDrop() returns what forget() takes to withdraw the callback, so only "kept" may turn
    // up in the list later.
    probe.forget(probe.beforeDrop([&closed] { closed.push_back("forgotten"); }));

    server.stop();
    ASSERT_TRUE(waitFor(lost)) << "the loss is reported";
    EXPECT_TRUE(probe.serverLost());
    EXPECT_FALSE(probe.connected());
    EXPECT_EQ(probe.sampleRate(), 0);
    EXPECT_EQ(probe.midiInputPorts(), std::vector<std::string>{});
    // The loss alone runs no callback: until dropLostClient() is called the probe reports the loss
    // and answers with zero or empty lists.
    EXPECT_EQ(closed, std::vector<std::string>{});

    probe.dropLostClient();
    EXPECT_EQ(closed, std::vector<std::string>{"kept"});
    EXPECT_FALSE(probe.serverLost());

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(probe.connect());
    EXPECT_TRUE(probe.connected());
    EXPECT_EQ(probe.sampleRate(), kServerRate);
    // The listener holds a reference to lost, which is declared after the probe and so destroyed
    // before it; clearing the listener ends that reference in time.
    probe.setLossListener({});
}

TEST(JackProbeWithoutServer, AnswersNoAndPrintsNothing) {
    const std::string absent = "keyvora-test-absent-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", absent.c_str(), 1);
    ::testing::internal::CaptureStderr();
    {
        // The inner block destroys the probe before the captured output is read, so anything its
        // destructor prints counts too.
        JackProbe probe;
        EXPECT_FALSE(probe.connect());
        EXPECT_FALSE(probe.connected());
        EXPECT_FALSE(probe.serverLost());
        EXPECT_EQ(probe.sampleRate(), 0);
        EXPECT_EQ(probe.midiInputPorts(), std::vector<std::string>{});
        EXPECT_FALSE(probe.waitForCycles(1, std::chrono::milliseconds(100)));
        EXPECT_FALSE(jackServerRunning());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace keyvora::test
