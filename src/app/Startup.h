// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's start: the splash at once, the main window's load behind it, then the hand-over.

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "app/Form1.h"

namespace keyvora {

class frmSplash;

/// Runs the start-up of one Keyvora: shows the splash, whose timer creates and loads the main window,
/// and shows the main window once the load has finished.
class Startup {
  public:
    /// What the main window is built with: the port, the data folder, the instance lock, the audio
    /// export's renderer, the MIDI sources, the kept source and --midi-in.
    using Services = Form1::Services;

    explicit Startup(Services services);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    /// Shows the splash; the rest happens in the event loop.
    void start();

    /// The main window once it is built (hidden, while the splash waits) or the load has begun; null
    /// before.
    Form1* mainWindow() const { return mainWindow_.get(); }

  private:
    void getReady();
    void buildMainWindow();
    void load();
    void handOver();

    Services services_;
    std::unique_ptr<Form1> mainWindow_;
    bool quitOnLastWindowClosed_ = true;
    std::future<void> preparing_;  // lists the devices and prepares the one the load will open
};

/// The command line's options.
struct CommandLine {
    std::string midiIn;  ///< --midi-in NAME; empty when not given
};

/// The command line less the options that the application object takes for itself (`-platform NAME`,
/// `-style NAME`, `-reverse` and the like), which reach Qt unchanged.
QStringList withoutWindowSystemOptions(const QStringList& arguments);

/// The exit status of a command line that cannot be read.
inline constexpr int kUsageError = 2;

/// Reads the command line: `--midi-in NAME`, `--help` and `--version` (the last two print their text and
/// end the program with status 0; a wrong option prints its error and the usage and ends it with
/// `kUsageError`). Needs no application object, so it runs before the window system is opened.
CommandLine parseCommandLine(const QStringList& arguments);

/// The chosen MIDI source kept in "keyvora.conf" in the user's configuration folder (`folder`).
InputSetting inputSettingFile(const QString& folder);

}  // namespace keyvora
