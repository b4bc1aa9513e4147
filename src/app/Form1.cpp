#include "app/Form1.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "app/Pictures.h"
#include "app/Twips.h"
#include "midi/DeviceSelection.h"
#include "performance/ChordList.h"
#include "performance/OnScreenKeyboard.h"

namespace keyvora {

Form1::Form1(Services services, QWidget* parent) : QMainWindow(parent), services_(std::move(services)) {
    setObjectName("Form1");
    setWindowTitle(kAppTitle);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (!services_.messageBox) {
        services_.messageBox = [this](const std::string& text) { showMessage(QString::fromStdString(text)); };
    }
    midi_ = std::make_unique<modAPIMidi>(*services_.port, state_, services_.pause, services_.messageBox);
    deviceSelection_ = std::make_unique<DeviceSelection>(
        state_, *midi_, [this](int index, bool checked) {
            if (index >= 0 && index < static_cast<int>(device_.size())) Device(index)->setChecked(checked);
        },
        [this] { ResetOptions(); });

    buildControls();
    buildMenus();
    connectPerformance();
    setClientSize(11925, 7680);
}

Form1::~Form1() = default;

void Form1::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.exec();
}

void Form1::setClientSize(int widthTwips, int heightTwips) {
    client_->setFixedSize(px(widthTwips), px(heightTwips));
    statusBar_->setGeometry(0, px(heightTwips) - px(255), px(widthTwips), px(255));
    adjustSize();
    setFixedSize(sizeHint());
}

void Form1::buildControls() {
    client_ = new QWidget(this);
    client_->setObjectName("client");
    setCentralWidget(client_);

    statusBar_ = new QStatusBar(client_);
    statusBar_->setObjectName("StatusBar1");
    statusBar_->setSizeGripEnabled(false);

    chord_ = new QListWidget(client_);
    chord_->setObjectName("chord");
    chord_->setGeometry(twipsRect(4560, 5910, 7230, 885));
    for (const auto& item : kChordListItems) {
        auto* row = new QListWidgetItem(item.caption, chord_);
        row->setData(Qt::UserRole, item.code);
    }

    cmdKeyboard_ = new QPushButton("Play using computer keyboard", client_);
    cmdKeyboard_->setObjectName("cmdKeyboard");
    cmdKeyboard_->setCheckable(true);
    cmdKeyboard_->setGeometry(twipsRect(120, 5520, 9315, 735));

    keyboard_ = new OnScreenKeyboard(client_);
}

// Filled in when the sound controls land; a successful open calls it.
void Form1::ResetOptions() {}

}  // namespace keyvora
