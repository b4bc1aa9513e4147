// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and starting the system information tool, the web links' addresses, and one Keyvora per user.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "core/system/SingleInstance.h"
#include "core/system/SysInfo.h"
#include "core/system/WebLinks.h"
#include "support/ParamNames.h"

namespace keyvora {
namespace {

// Drives the search for the system information tool through fake platform callbacks, then checks
// the web link addresses and the lock that lets one Keyvora run per user. Each table case supplies
// the registry texts, the existing files and the result of a start. The fakes answer from that
// case and record what StartSysInfo asks for, and the test compares the records with the case's
// expected lists. The last test needs no fakes: it uses a real lock file in a temporary folder and
// a running event loop.
const QString kPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH";
// Both constants join key and value name with "|", the same form the fake look-up builds, so one
// string serves as map key and as expected log entry.
const QString kFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO";

struct SysInfoCase {
    const char* what;
    std::map<QString, QString> registry;  ///< "key|value" -> text
    std::vector<QString> existingFiles;
    // One answer for every program start in the case.
    bool startSucceeds;
    std::vector<QString> lookups;  ///< expected look-ups in order
    std::vector<QString> started;  ///< expected program starts
    bool unavailable;              ///< the message box is shown
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SysInfoCase; without it a failing case prints as raw bytes.
void PrintTo(const SysInfoCase& c, std::ostream* out) { *out << c.what; }

class StartSysInfoTest : public ::testing::TestWithParam<SysInfoCase> {};

TEST_P(StartSysInfoTest, LooksUpStartsOrSaysUnavailable) {
    const SysInfoCase& c = GetParam();
    std::vector<QString> lookups, started, messages;
    SysInfoPlatform platform;
    platform.getKeyValue = [&](RegistryRoot root, const QString& key, const QString& value, QString& text) {
        EXPECT_EQ(root, RegistryRoot::LocalMachine);
        lookups.push_back(key + "|" + value);
        const auto found = c.registry.find(key + "|" + value);
        // A missing value gives empty text as well as false, so "neither value" offers no path by
        // either route.
        text = found == c.registry.end() ? QString() : found->second;
        return found != c.registry.end();
    };
    platform.fileExists = [&](const QString& path) {
        return std::find(c.existingFiles.begin(), c.existingFiles.end(), path) != c.existingFiles.end();
    };
    platform.startProgram = [&](const QString& path) {
        // Logged before the result is known, so a failed start counts too: "C:\\nothing" is
        // expected in started although the start returns false.
        started.push_back(path);
        return c.startSucceeds;
    };
    platform.messageBox = [&](const QString& text) { messages.push_back(text); };

    StartSysInfo(platform);

    EXPECT_EQ(lookups, c.lookups);
    EXPECT_EQ(started, c.started);
    // Comparing whole lists also catches a box shown twice, or one shown after a successful start.
    EXPECT_EQ(messages, c.unavailable ? std::vector<QString>{"System Information Is Unavailable At This Time"}
                                      : std::vector<QString>{});
}

// The first case lists no existing files yet expects a start, which shows that the path value is
// used unchecked. In the second the start fails and only kPathKey is looked up, so there is no
// fallback to the folder. A folder "C:\\Shared" must lead to "C:\\Shared\\MSINFO32.EXE", and only
// if that file exists.
INSTANTIATE_TEST_SUITE_P(
    Registry, StartSysInfoTest,
    ::testing::Values(SysInfoCase{"tool path found: started at once without an existence check",
                                  {{kPathKey, "C:\\Tools\\msinfo.exe"}, {kFolderKey, "C:\\Other"}},
                                  {},
                                  true,
                                  {kPathKey},
                                  {"C:\\Tools\\msinfo.exe"},
                                  false},
                      SysInfoCase{"tool path found but it does not start",
                                  {{kPathKey, "C:\\nothing"}},
                                  {},
                                  false,
                                  {kPathKey},
                                  {"C:\\nothing"},
                                  true},
                      SysInfoCase{"only the folder, with the tool in it",
                                  {{kFolderKey, "C:\\Shared"}},
                                  {"C:\\Shared\\MSINFO32.EXE"},
                                  true,
                                  {kPathKey, kFolderKey},
                                  {"C:\\Shared\\MSINFO32.EXE"},
                                  false},
                      SysInfoCase{"only the folder, without the tool",
                                  {{kFolderKey, "C:\\Shared"}},
                                  {},
                                  true,
                                  {kPathKey, kFolderKey},
                                  {},
                                  true},
                      SysInfoCase{"the folder's tool fails to start",
                                  {{kFolderKey, "C:\\Shared"}},
                                  {"C:\\Shared\\MSINFO32.EXE"},
                                  false,
                                  {kPathKey, kFolderKey},
                                  {"C:\\Shared\\MSINFO32.EXE"},
                                  true},
                      SysInfoCase{"neither value", {}, {}, true, {kPathKey, kFolderKey}, {}, true}),
    test::NameFromWhat());

#ifndef _WIN32
TEST(GetKeyValueTest, FindsNothingWithoutARegistry) {
    // Filled beforehand so that the empty check proves the call cleared it.
    QString text = "left over";
    EXPECT_FALSE(
        GetKeyValue(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", text));
    EXPECT_TRUE(text.isEmpty());
}
#endif

TEST(WebLinksTest, PagesOfTheMakersSite) {
    EXPECT_EQ(webLinkUrl(WebLink::OnlineHelp).toString(),
              "https://www.keyvora.example/products/orvane2_help.html");
    EXPECT_EQ(webLinkUrl(WebLink::Website).toString(), "https://www.keyvora.example");
    EXPECT_EQ(webLinkUrl(WebLink::Support).toString(), "https://www.keyvora.example/support.html");
    // The site is one setting: every page follows it.
    EXPECT_EQ(webLinkUrl(WebLink::Support, "https://other.example").toString(),
              "https://other.example/support.html");
}

}  // namespace
}  // namespace keyvora

namespace keyvora {
namespace {

// Two starts of the same user: the second finds the lock taken and asks the first to come forward, as
// often as it is started again.
TEST(SingleInstanceTest, ALaterStartAsksTheRunningOneToComeForward) {
    // QCoreApplication keeps references to argc and argv, so these locals must outlive app.
    int argc = 1;
    char name[] = "test_app_core";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // A fresh folder keeps this lock apart from that of a Keyvora the user has open.
    const QString lock = QDir(runtime.path()).filePath("keyvora.lock");

    SingleInstance running(lock);
    ASSERT_TRUE(running.acquire());
    int requests = 0;
    running.watchForRequests([&requests] { ++requests; });

    for (int start = 1; start <= 2; ++start) {
        // Destroyed at the end of each pass, so the second pass is a genuinely new start while
        // running still holds the lock.
        SingleInstance later(lock);
        EXPECT_FALSE(later.acquire());
        later.askRunningToComeForward();
        QDeadlineTimer patience(5000);
        // The count is never reset, so pass 2 waits for a total of 2. Requests arrive while events
        // are processed, and the 5000 ms limit turns a lost one into a failure instead of a hang.
        while (requests < start && !patience.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(requests, start) << "start " << start;
    }
}

}  // namespace
}  // namespace keyvora
