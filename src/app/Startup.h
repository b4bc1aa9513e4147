#pragma once
// The program's start: the splash at once, the main window's load behind it, then the hand-over.

#include <QString>
#include <functional>
#include <memory>

namespace keyvora {

class Form1;
class MidiOutPort;
class frmSplash;

/// Runs the start-up of one Keyvora: shows the splash, whose timer creates and loads the main window,
/// and shows the main window once the load has finished.
class Startup {
  public:
    struct Services {
        MidiOutPort* port = nullptr;
        QString dataFolder;
        std::function<bool()> acquireInstanceLock;  ///< false when another instance runs
    };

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
};

}  // namespace keyvora
