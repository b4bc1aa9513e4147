#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/Form1.h"
#include "midi/DeviceSelection.h"

namespace keyvora {

void Form1::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuRecording");
    mnuExit_ = file->addAction("E&xit");
    mnuExit_->setObjectName("mnuExit");
    // Exit ends the program without the window's unload: the device stays open until the process
    // ends and the data files stay in place.
    connect(mnuExit_, &QAction::triggered, this, [] { QCoreApplication::exit(0); });

    QMenu* devices = menuBar()->addMenu("MIDI Device");
    devices->setObjectName("MIDI_Device");
    for (int i = 0; i < static_cast<int>(device_.size()); ++i) {
        QAction* item = devices->addAction(QString());
        item->setObjectName(QString("Device(%1)").arg(i));
        item->setCheckable(true);
        item->setVisible(i == 0);
        item->setEnabled(i == 0);
        connect(item, &QAction::triggered, this, [this, i] {
            // A checkable action toggles itself before this runs; Device_Click sets the marks.
            Device(i)->setChecked(!Device(i)->isChecked());
            deviceSelection_->Device_Click(i);
        });
        device_[static_cast<std::size_t>(i)] = item;
    }
}

}  // namespace keyvora
