// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A started main window on the recording MIDI port, with recorders for message boxes, pauses and web links;
// and the same window shown and active, for tests that play it with real mouse and key events.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "support/RecordingPort.h"

namespace keyvora::testing {

class MainWindowTest : public ::testing::Test {
  protected:
    /// `audioExport`: the audio export's renderer and clock (none: F8 says it cannot render).
    explicit MainWindowTest(AudioExportServices audioExport = {})
        : audioExport_(std::move(audioExport)), form(makeForm()) {
        form->Form_Initialize();  // the voice lists, which the load's Reset Options reads
        form->Form_Load();
    }

    /// A new window on this fixture's port and recorders, not yet loaded.
    std::unique_ptr<Form1> makeForm() {
        Form1::Services services;
        services.port = &port;
        services.pause = [this](int ms) { port.notePause(ms); };
        services.messageBox = [this](const std::string& text) { boxes.push_back(text); };
        services.dataFolder = folder.path();
        services.openUrl = [this](const QUrl& url) { opened.push_back(url.toString()); };
        // The recorder's boxes are noted, its questions answered No and its file dialog cancelled.
        services.recorderDialogs.box = [this](BoxIcon, const QString& text, const QString&) {
            recorderBoxes.push_back(text);
        };
        services.recorderDialogs.askYesNo = [this](const QString& text, const QString&) {
            recorderBoxes.push_back(text);
            return false;
        };
        services.recorderDialogs.chooseFile = [](FileDialogKind, const QString&) { return QString(); };
        services.audioExport = audioExport_;
        return std::make_unique<Form1>(std::move(services));
    }

    /// Shows the window, waits until it is active and the load's guard has run.
    void showActive() {
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        waitForGuard();
    }
    /// The computer-keyboard toggle ignores a change within 10 ms of the last: waits until that has passed.
    void waitForGuard() const {
        auto* guard = form->findChild<QTimer*>("tmrDebuggerDblClick");
        ASSERT_NE(guard, nullptr);
        for (int i = 0; i < 400 && guard->isActive(); ++i) QTest::qWait(5);
        ASSERT_FALSE(guard->isActive());
    }
    /// The window's control of that object name; a test failure when there is none.
    template <typename W>
    W* control(const char* name) const {
        auto* widget = form->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    /// Clicks "Switch to Advanced Mode".
    void toAdvanced() { QTest::mouseClick(control<QPushButton>("cmdSwitchMode"), Qt::LeftButton); }

  private:
    AudioExportServices audioExport_;

  protected:
    test::RecordingPort port;
    QTemporaryDir folder;
    std::vector<std::string> boxes;
    std::vector<QString> opened;
    std::vector<QString> recorderBoxes;
    std::unique_ptr<Form1> form;
};

/// The loaded window shown and active, once the load's one-shot guard against a stray double click has
/// run, so that the first key or click a test gives is taken as the user's.
class ShownMainWindowTest : public MainWindowTest {
  protected:
    ShownMainWindowTest() { showActive(); }
};

}  // namespace keyvora::testing
