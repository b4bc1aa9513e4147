// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <utility>

#include "ui/look/Pictures.h"
#include "ui/look/Twips.h"

namespace keyvora {

frmSplash::frmSplash(std::function<void()> load, std::function<bool()> isLoaded,
                     std::function<void()> showMain, std::function<void()> getReady)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      load_(std::move(load)),
      isLoaded_(std::move(isLoaded)),
      showMain_(std::move(showMain)),
      getReady_(std::move(getReady)) {
    setObjectName("frmSplash");
    // The load's 100 ms count from the splash's start: drawing its picture is part of the wait.
    tmrLoadForm_ = new QTimer(this);
    tmrLoadForm_->setInterval(100);
    connect(tmrLoadForm_, &QTimer::timeout, this, &frmSplash::tmrLoadForm_Timer);
    tmrCheckForm1Loaded_ = new QTimer(this);
    tmrCheckForm1Loaded_->setInterval(100);
    connect(tmrCheckForm1Loaded_, &QTimer::timeout, this, &frmSplash::tmrCheckForm1Loaded_Timer);
    tmrLoadForm_->start();
    tmrCheckForm1Loaded_->start();
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(7815), px(5295));
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(255, 140, 30));
    setPalette(frame);
    setAutoFillBackground(true);
    setWindowIcon(appIcon());

    auto* picture = new QLabel(this);
    picture->setObjectName("Picture1");
    picture->setGeometry(twipsRect(120, 120, 7575, 5055));
    picture->setPixmap(splashPicture(picture->size()));

    auto* label = new QLabel("Loading...", picture);
    label->setObjectName("Label1");
    const QRect labelRect = twipsRect(4920, 4680, 1935, 255);
    label->setGeometry(labelRect.translated(-picture->x(), -picture->y()));
    label->setStyleSheet("color: #f0f0f0; background: transparent;");

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void frmSplash::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!getReady_) return;
    // The splash is on the screen: the wait for the load timer is free for work the load would otherwise
    // do itself. Once, after this paint has reached the screen.
    QTimer::singleShot(0, this, std::exchange(getReady_, {}));
}

void frmSplash::tmrLoadForm_Timer() {
    // An error box opened during the load lets this timer tick again; the load runs once.
    if (loadStarted_) return;
    if (QThread::currentThread()->loopLevel() == 0) {
        // A splash window's first show lets due timers run before the program's event loop does (when
        // drawing the splash took its 100 ms). The load, which may end the program, waits for the loop.
        QTimer::singleShot(0, this, &frmSplash::tmrLoadForm_Timer);
        return;
    }
    loadStarted_ = true;
    load_();
    tmrLoadForm_->stop();
}

void frmSplash::tmrCheckForm1Loaded_Timer() {
    if (!isLoaded_()) return;
    tmrLoadForm_->stop();
    tmrCheckForm1Loaded_->stop();
    showMain_();
    close();
}

}  // namespace keyvora
