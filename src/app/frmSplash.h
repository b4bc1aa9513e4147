// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window: shown at once, it loads the main window from its timer and gives way to it
// when the load has finished.

#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace keyvora {

/// `frmSplash`, with its two 100 ms timers.
class frmSplash : public QWidget {
    Q_OBJECT
  public:
    /// load() creates and loads the main window; isLoaded() reports MainWindowLoaded; showMain() shows it.
    /// getReady() runs once, right after the splash has first been drawn, while the load timer waits.
    frmSplash(std::function<void()> load, std::function<bool()> isLoaded, std::function<void()> showMain,
              std::function<void()> getReady = {});

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tmrLoadForm_Timer();
    void tmrCheckForm1Loaded_Timer();

    std::function<void()> load_;
    std::function<bool()> isLoaded_;
    std::function<void()> showMain_;
    std::function<void()> getReady_;
    bool loadStarted_ = false;
    QTimer* tmrLoadForm_ = nullptr;
    QTimer* tmrCheckForm1Loaded_ = nullptr;
};

}  // namespace keyvora
