// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK server of its own for one test: jackd with the dummy driver (no sound card needed), under a
// unique name that JACK_DEFAULT_SERVER points at while it runs, so every JACK client of the test process
// uses it.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace keyvora::test {

/// Starts jackd on demand and stops it when destroyed.
class JackTestServer {
  public:
    /// rate: the server's sample rate.
    explicit JackTestServer(int rate = 48000);
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    /// Starts the server and waits until it accepts clients; the failure names jackd's own output.
    ::testing::AssertionResult start();
    /// Stops the server; destroying it does the same.
    void stop();
    const std::string& name() const { return name_; }

  private:
    std::string readLog() const;

    std::string name_;
    std::string logPath_;
    int rate_;
    pid_t pid_ = -1;
    bool named_ = false;  // JACK_DEFAULT_SERVER names this server
    std::optional<std::string> previousServer_;
};

}  // namespace keyvora::test
