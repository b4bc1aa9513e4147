// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown: the splash hand-over, the load, the single instance, the data files.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>

#include "app/Form1.h"
#include "app/frmSplash.h"
#include "core/state/SharedState.h"
#include "core/system/SingleInstance.h"
#include "core/voices/modResFile.h"
#include "support/RecordingPort.h"

namespace keyvora {
namespace {

using Call = test::RecordingPort::Call;

class LifecycleTest : public ::testing::Test {
  protected:
    void makeWindow(std::vector<std::string> devices = {}) {
        port = std::make_unique<test::RecordingPort>(std::move(devices));
        Form1::Services services;
        services.port = port.get();
        services.pause = [this](int ms) { port->notePause(ms); };
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = folder.filePath("data");
        services.acquireInstanceLock = [this] { return instance.acquire(); };
        window = std::make_unique<Form1>(std::move(services));
    }

    std::vector<int> checkedDevices() const {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i)
            if (window->view().controls.menu.Device[i]->isChecked()) out.push_back(i);
        return out;
    }

    QStringList filesInDataFolder() const { return QDir(folder.filePath("data")).entryList(QDir::Files); }

    QTemporaryDir folder;
    SingleInstance instance{folder.filePath("keyvora.lock")};
    std::unique_ptr<test::RecordingPort> port;
    std::vector<std::string> boxes;
    std::unique_ptr<Form1> window;
};

TEST_F(LifecycleTest, LoadWithNoDeviceListsOnlyTheMapperAndOpensIt) {
    makeWindow();
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();

    const SharedState& s = window->view().state;
    EXPECT_TRUE(s.MainWindowLoaded);
    EXPECT_EQ(s.RecordClock, "0");
    EXPECT_EQ(s.ViewMode, "simple");
    EXPECT_EQ(s.SysExHeader, (ByteString{0xF0, 0x43, 0x10, 0x4C}));
    EXPECT_EQ(s.CurrentChannel, 0);
    EXPECT_EQ(s.BaseNote, 12);
    EXPECT_EQ(s.NoteVelocity, 127);
    EXPECT_EQ(s.CurrentDeviceId, -1);

    EXPECT_EQ(window->view().controls.menu.Device[0]->text(), "MIDI Mapper");
    for (int i = 1; i < 10; ++i) EXPECT_FALSE(window->view().controls.menu.Device[i]->isVisible()) << i;
    EXPECT_EQ(checkedDevices(), std::vector<int>{0});
    ASSERT_EQ(port->count(Call::Open), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->view().controls.StatusBar1->currentMessage(),
              "Welcome to Keyvora! Press \"Play using computer keyboard\" or F4 to play with the keyboard.");
    auto* chord = window->findChild<QListWidget*>("chord");
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->currentItem()->text(), "a=Single Note");
}

TEST_F(LifecycleTest, LoadOpensTheLastYamahaDeviceAndListsNamesAsTheyAre) {
    makeWindow({"Midi Through Port-0", "YAMAHA MU128 Port 1", "Fluid & Co", "yamaha UX16"});
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();
    EXPECT_EQ(window->view().controls.menu.Device[2]->text(), "YAMAHA MU128 Port 1");
    EXPECT_EQ(window->view().controls.menu.Device[3]->text().replace("&&", "&"), "Fluid & Co");
    EXPECT_TRUE(window->view().controls.menu.Device[4]->isVisible());
    EXPECT_FALSE(window->view().controls.menu.Device[5]->isVisible());
    EXPECT_EQ(checkedDevices(), std::vector<int>{4});
    EXPECT_EQ(window->view().state.DefaultDeviceItem, 4);
    EXPECT_EQ(window->view().state.CurrentDeviceId, 3);
}

TEST_F(LifecycleTest, FailedOpenAtLoadShowsTheErrorBoxAndTheLoadCompletes) {
    makeWindow();
    port->failOn(Call::Open, midierr::kNoAudioOutput);
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error in opening MIDI device\r\n" + describeMidiResult(midierr::kNoAudioOutput));
    EXPECT_EQ(checkedDevices(), std::vector<int>{0});
    EXPECT_TRUE(window->view().state.MainWindowLoaded);
    EXPECT_TRUE(port->sentMessages().empty());
}

TEST_F(LifecycleTest, SecondInstanceEndsBeforeWritingAnyFile) {
    const QString lock = folder.filePath("keyvora.lock");
    SingleInstance first(lock);
    ASSERT_TRUE(first.acquire());
    instance = SingleInstance(lock);
    makeWindow();
    EXPECT_FALSE(window->Form_Initialize());
    EXPECT_FALSE(QDir(folder.filePath("data")).exists());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LifecycleTest, ClosingTheWindowClosesTheDeviceAndDeletesTheDataFiles) {
    makeWindow();
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();
    ASSERT_EQ(filesInDataFolder().size(), modResFile::dataFileNames().size());
    QFile own(folder.filePath("data/mine.txt"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    port->clear();

    window->show();
    window->close();
    EXPECT_EQ(port->count(Call::Reset), 0);
    ASSERT_EQ(port->count(Call::Close), 1);
    EXPECT_EQ(port->events()[0].result, 0u);
    EXPECT_EQ(filesInDataFolder(), QStringList{"mine.txt"});
}

TEST_F(LifecycleTest, ACleanCloseLeavesNoEmptyDataFolderBehind) {
    makeWindow();
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();
    ASSERT_TRUE(QDir(folder.filePath("data")).exists());
    window->show();
    window->close();
    EXPECT_FALSE(QDir(folder.filePath("data")).exists());
    EXPECT_TRUE(QDir(folder.path()).exists());
}

TEST_F(LifecycleTest, ExitEndsWithoutClosingTheDeviceOrDeletingTheFiles) {
    makeWindow();
    ASSERT_TRUE(window->Form_Initialize());
    window->Form_Load();
    window->view().performance.noteEngine->StartNote(24, -1);  // a note still sounding at the Exit
    port->clear();
    auto* exit = window->findChild<QAction*>("mnuExit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "E&xit");
    // Exit ends the program's main event loop. Should it not, the guard ends that loop with code 1; the
    // guard dies with this test, so it cannot end a later test's loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QTimer::singleShot(0, exit, &QAction::trigger);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(port->sentMessages(), (std::vector<std::vector<std::uint8_t>>{{0x80, 0x24, 0x00}}));
    EXPECT_EQ(port->count(Call::Close), 0);
    EXPECT_EQ(filesInDataFolder().size(), modResFile::dataFileNames().size());
}

// Data files that cannot be written: one box names the folder, and the load goes on with the device
// open and its reset sent, but without a second box for the voice list it could not read.
TEST_F(LifecycleTest, UnwritableDataFolderIsNamedInOneMessageAndStartUpGoesOn) {
    struct Case {
        const char* what;
        QString folder;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a file where the folder should be", folder.filePath("file/data"),
         [this] {
             QFile blocker(folder.filePath("file"));
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         }},
        {"a folder in the place of INS.TXT", folder.filePath("taken"),
         [this] { ASSERT_TRUE(QDir(folder.path()).mkpath("taken/INS.TXT/inside")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        boxes.clear();
        port = std::make_unique<test::RecordingPort>();
        Form1::Services services;
        services.port = port.get();
        services.pause = [this](int ms) { port->notePause(ms); };
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = c.folder;
        window = std::make_unique<Form1>(std::move(services));
        EXPECT_TRUE(window->Form_Initialize());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.folder.toStdString()), std::string::npos);
        window->Form_Load();
        EXPECT_TRUE(window->view().state.MainWindowLoaded);
        EXPECT_EQ(port->count(Call::Open), 1);
        EXPECT_FALSE(port->sentMessages().empty()) << "the reset of the options";
        EXPECT_EQ(boxes.size(), 1u) << boxes.back();
        window.reset();
    }
}

// The splash loads the main window exactly once, even when a message box of the load lets its
// timers tick, and hands over only after the load has finished.
TEST(SplashTest, LoadRunsOnceAndHandsOverAfterTheLoad) {
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    QEventLoop done;
    auto* splash = new frmSplash(
        [&] {
            ++loads;
            QEventLoop box;  // stands in for a modal error box during the load
            QTimer::singleShot(350, &box, &QEventLoop::quit);
            box.exec();
            loaded = true;
        },
        [&] { return loaded; },
        [&] {
            ++shows;
            QTimer::singleShot(0, &done, &QEventLoop::quit);
        });
    splash->show();
    QTimer::singleShot(5000, &done, &QEventLoop::quit);
    done.exec();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(shows, 1);
}

// A splash whose drawing took its 100 ms: its first show runs the due timer before the program's event
// loop, where ending the program (a second Keyvora) would go unheard. The load waits for the loop, and
// then comes at once, not a tick later.
TEST(SplashTest, ALoadDueBeforeTheEventLoopRunsWhenTheLoopStarts) {
    int loads = 0;
    int loopsAtLoad = -1;
    QEventLoop done;
    QElapsedTimer loop;
    qint64 loadAfter = -1;
    auto* splash = new frmSplash(
        [&] {
            ++loads;
            loopsAtLoad = QThread::currentThread()->loopLevel();
            loadAfter = loop.elapsed();
        },
        [&] { return loads > 0; }, [&] { QTimer::singleShot(0, &done, &QEventLoop::quit); });
    QThread::msleep(150);  // the splash's drawing, slow on a busy machine: the load timer is due
    ASSERT_EQ(QThread::currentThread()->loopLevel(), 0);
    splash->show();  // a splash window's show handles pending events, the due timer among them
    EXPECT_EQ(loads, 0) << "loaded inside show(), before the event loop";
    loop.start();
    QTimer::singleShot(5000, &done, &QEventLoop::quit);
    done.exec();
    EXPECT_EQ(loads, 1);
    EXPECT_GE(loopsAtLoad, 1);
    EXPECT_LT(loadAfter, 90) << "the load waited for the timer's next tick";
}

// The splash's wait for its load timer is used once, after the splash is on the screen: the work done
// there (reaching the MIDI servers) comes before the load and never again, however often it repaints.
TEST(SplashTest, GetsReadyOnceAfterItsFirstPaintAndBeforeTheLoad) {
    std::vector<std::string> steps;
    QEventLoop done;
    frmSplash* splash = nullptr;
    splash = new frmSplash(
        [&] {
            steps.push_back("load");
            splash->repaint();
        },
        [&] { return !steps.empty() && steps.back() == "load"; },
        [&] { QTimer::singleShot(0, &done, &QEventLoop::quit); },
        [&] { steps.push_back(splash->isVisible() ? "ready, splash shown" : "ready, nothing shown"); });
    splash->show();
    EXPECT_TRUE(steps.empty()) << "getting ready waits for the splash to be drawn";
    QTimer::singleShot(5000, &done, &QEventLoop::quit);
    done.exec();
    EXPECT_EQ(steps, (std::vector<std::string>{"ready, splash shown", "load"}));
}

}  // namespace
}  // namespace keyvora
