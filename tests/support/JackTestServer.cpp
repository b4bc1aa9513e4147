// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackTestServer.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "backends/jack/JackProbe.h"

extern char** environ;

namespace keyvora::test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(10);

std::string uniqueName() {
    static std::atomic<int> counter{0};
    std::random_device random;
    std::ostringstream name;
    name << "keyvora-test-" << getpid() << '-' << counter++ << '-' << std::hex << (random() & 0xFFFF);
    return name.str();
}

/// The full path of a program found on the PATH; empty when there is none.
std::string inPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

/// Whether this process may run threads with real-time scheduling (root, or a user with a real-time
/// limit): asked of a thread of its own, which is then given back its normal scheduling.
bool realtimeAllowed() {
    bool allowed = false;
    std::thread probe([&allowed] {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        if (allowed) {
            param.sched_priority = 0;
            pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
        }
    });
    probe.join();
    return allowed;
}

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

JackTestServer::JackTestServer(int rate) : name_(uniqueName()), rate_(rate) {
    logPath_ = (std::filesystem::temp_directory_path() / (name_ + ".log")).string();
}

JackTestServer::~JackTestServer() { stop(); }

::testing::AssertionResult JackTestServer::start() {
    const std::string jackd = inPath("jackd");
    if (jackd.empty()) return ::testing::AssertionFailure() << "no jackd on the PATH (is jackd2 installed?)";
    // With real-time threads the server's cycles and its clients' process callbacks keep their time on a
    // loaded machine, as on a musician's; without them a late cycle loses the MIDI it carried.
    // In synchronous mode a cycle ends only when every client has done its work: a client slowed down by the
    // sanitizers or a busy machine delays the cycle instead of dropping its audio (an xrun in the default
    // mode leaves a gap in what the recorder hears, which the tests would take for the synthesizer's sound).
    std::vector<std::string> args = {"jackd",  "--sync", realtimeAllowed() ? "--realtime" : "--no-realtime",
                                     "--name", name_,    "-d",
                                     "dummy",  "-r",     std::to_string(rate_),
                                     "-p",     "256"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int log = open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    pid_ = (input < 0 || log < 0) ? -1 : fork();
    if (pid_ == 0) {
        // The server ends with the thread that started it, a crashed test too: a server left running keeps
        // its place in JACK's registry of servers, and a full registry refuses every new one.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        dup2(input, STDIN_FILENO);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        execve(jackd.c_str(), argv.data(), environ);
        _exit(127);
    }
    if (input >= 0) close(input);
    if (log >= 0) close(log);
    if (pid_ < 0) {
        pid_ = -1;
        return ::testing::AssertionFailure() << "jackd could not be started";
    }

    if (const char* previous = std::getenv("JACK_DEFAULT_SERVER")) previousServer_ = previous;
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    named_ = true;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (jackServerRunning()) return ::testing::AssertionSuccess();
        if (exited(pid_)) {
            pid_ = -1;
            return ::testing::AssertionFailure() << "jackd ended at start:\n" << readLog();
        }
        std::this_thread::sleep_for(kPoll);
    }
    return ::testing::AssertionFailure() << "jackd " << name_ << " accepted no client in time:\n"
                                         << readLog();
}

void JackTestServer::stop() {
    if (pid_ > 0) {
        // A clean stop lets jackd remove its shared memory; a killed server leaves it behind.
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
        bool gone = exited(pid_);
        while (!gone && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kPoll);
            gone = exited(pid_);
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    if (named_) {
        if (previousServer_) {
            setenv("JACK_DEFAULT_SERVER", previousServer_->c_str(), 1);
        } else {
            unsetenv("JACK_DEFAULT_SERVER");
        }
        named_ = false;
    }
    std::error_code ignored;
    std::filesystem::remove(logPath_, ignored);
}

std::string JackTestServer::readLog() const {
    std::ifstream in(logPath_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace keyvora::test
