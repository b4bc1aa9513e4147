#include "support/JackTestServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

bool exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

JackTestServer::JackTestServer() : name_(uniqueName()) {
    logPath_ = (std::filesystem::temp_directory_path() / (name_ + ".log")).string();
}

JackTestServer::~JackTestServer() { stop(); }

::testing::AssertionResult JackTestServer::start() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> args = {"jackd", "--no-realtime", "--name", name_, "-d", "dummy",
                                     "-r",    "48000",         "-p",     "256"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "jackd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        return ::testing::AssertionFailure() << "jackd could not be started (is jackd2 installed?)";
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
