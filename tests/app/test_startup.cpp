// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up end to end, as the program runs it: the splash, the load with its real message boxes over
// the splash, OK, then the main window, which stays. No JACK server and no audio output: the built-in
// synthesizer cannot open and says so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Form1.h"
#include "app/Startup.h"
#include "backends/jack/JackProbe.h"
#include "backends/ports/BuiltInSynth.h"
#include "backends/rtmidi/RtMidiOut.h"
#include "core/midi/SystemMidiOut.h"
#include "support/RecordingPort.h"
#include "synth/output/SynthOut.h"

namespace keyvora {
namespace {

constexpr int kStayed = 42;  // the test's own exit code: the program was still running when it looked

struct StartupCase {
    const char* name;
    bool unwritableFolder;
    std::vector<std::string> boxesBeginWith;
};

void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, EveryBoxOfTheLoadIsClosedWithOkAndTheMainWindowStays) {
    const std::string absent = "keyvora-test-absent-" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", absent.c_str(), 1);
    auto jack = std::make_shared<JackProbe>();
    SynthOut::Options synth;
    synth.audioDrivers = {"no-such-output"};  // no JACK, no PulseAudio, no sound card
    SystemMidiOut port(std::make_unique<SynthOut>(synth, synthJackLink(jack)),
                       std::make_unique<RtMidiOut>(RtMidiOut::Options{}, jack), jack);

    QTemporaryDir home;
    QString folder = home.filePath("data");
    if (GetParam().unwritableFolder) {
        QFile blocker(home.filePath("file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        folder = home.filePath("file/data");
    }
    Startup::Services services;
    services.port = &port;
    services.dataFolder = folder;
    services.acquireInstanceLock = [] { return true; };
    Startup startup(std::move(services));

    // The user: reads each box and presses its OK button.
    std::vector<std::string> boxes;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    });
    user.start(20);
    // Once the main window shows, it must still be there a while later.
    bool shownAndStayed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form1* window = startup.mainWindow();
        if (window == nullptr || !window->isVisible()) return;
        watch.stop();
        QTimer::singleShot(500, [&] {
            shownAndStayed = startup.mainWindow()->isVisible();
            QCoreApplication::exit(kStayed);
        });
    });
    watch.start(20);
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });

    startup.start();
    EXPECT_EQ(QApplication::exec(), kStayed) << "the program ended by itself";
    EXPECT_TRUE(shownAndStayed);
    ASSERT_EQ(boxes.size(), GetParam().boxesBeginWith.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].rfind(GetParam().boxesBeginWith[i], 0), 0u) << boxes[i];
    }
    if (Form1* window = startup.mainWindow()) {
        EXPECT_TRUE(window->view().state.MainWindowLoaded);
        window->close();
    }
    unsetenv("JACK_DEFAULT_SERVER");
}

const std::string kNoAudio = "Error in opening MIDI device\r\n" + describeMidiResult(midierr::kNoAudioOutput);

INSTANTIATE_TEST_SUITE_P(Boxes, StartupTest,
                         ::testing::Values(StartupCase{"NoAudioOutput", false, {kNoAudio}},
                                           StartupCase{"UnwritableDataFolderAndNoAudioOutput",
                                                       true,
                                                       {"Keyvora cannot write its data files", kNoAudio}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrepareCase {
    const char* name;
    std::vector<std::string> devices;  ///< the system's outputs
    std::vector<std::string> mapperCalls;
    std::vector<std::string> deviceCalls;
};

void PrintTo(const PrepareCase& c, std::ostream* out) { *out << c.name; }

class StartupPrepareTest : public ::testing::TestWithParam<PrepareCase> {};

// The built-in synthesizer is slow to make: it is made while the splash waits, before the load opens it,
// and only when the load will open it.
TEST_P(StartupPrepareTest, TheDeviceTheLoadWillOpenIsPreparedWhileTheSplashWaits) {
    test::RecordingPort port(GetParam().devices);
    QTemporaryDir home;
    Startup::Services services;
    services.port = &port;
    services.dataFolder = home.filePath("data");
    services.acquireInstanceLock = [] { return true; };
    services.pause = [&port](int ms) { port.notePause(ms); };
    services.messageBox = [](const std::string&) {};
    Startup startup(std::move(services));
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (startup.mainWindow() != nullptr && startup.mainWindow()->isVisible()) QCoreApplication::exit(0);
    });
    watch.start(10);
    QTimer::singleShot(30000, [] { QCoreApplication::exit(1); });
    startup.start();
    ASSERT_EQ(QApplication::exec(), 0) << "the main window never showed";
    EXPECT_EQ(port.mapperBackend().calls, GetParam().mapperCalls);
    EXPECT_EQ(port.deviceBackend().calls, GetParam().deviceCalls);
    startup.mainWindow()->close();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, StartupPrepareTest,
    ::testing::Values(PrepareCase{"NoYamahaPort", {"Midi Through:0"}, {"prepare 0", "open 0"}, {}},
                      PrepareCase{"YamahaPort", {"Midi Through:0", "Yamaha XG Dump:input"}, {}, {"open 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace keyvora
