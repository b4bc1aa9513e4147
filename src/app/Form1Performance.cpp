// The main window's performance wiring: the note engine, computer-keyboard play and mouse play on the
// on-screen keyboard.

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/Form1.h"
#include "performance/ChordTable.h"
#include "performance/OnScreenKeyboard.h"

namespace keyvora {

int Form1::selectedChordType() const {
    const QListWidgetItem* item = chord_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : kSingleNote;
}

void Form1::connectPerformance() {
    const ChordSelection chord = [this] { return selectedChordType(); };
    noteEngine_ = std::make_unique<NoteEngine>(*midi_, state_, *keyboard_);
    keyboardPlay_ = std::make_unique<KeyboardPlay>(state_, *noteEngine_, recordingSheets_, chord);
    mousePlay_ = std::make_unique<MousePlay>(state_, *noteEngine_, recordingSheets_, chord);

    MousePlay* mouse = mousePlay_.get();
    connect(keyboard_, &OnScreenKeyboard::keyEntered, this, [mouse](int key) { mouse->touch_Enter(key); });
    connect(keyboard_, &OnScreenKeyboard::keyLeft, this, [mouse](int key) { mouse->touch_Leave(key); });
    connect(keyboard_, &OnScreenKeyboard::keyDropped, this, [mouse](int key) { mouse->touch_DragDrop(key); });

    // The File menu may already hold the command; otherwise it goes in above Exit.
    auto* mnuPlaykeyboard = findChild<QAction*>("mnuPlaykeyboard");
    if (mnuPlaykeyboard == nullptr) {
        mnuPlaykeyboard = new QAction("&Play using computer keyboard", this);
        mnuPlaykeyboard->setObjectName("mnuPlaykeyboard");
        mnuPlaykeyboard->setShortcut(QKeySequence(Qt::Key_F4));
        mnuPlaykeyboard->setCheckable(true);
        QMenu* file = findChild<QMenu*>("mnuRecording");
        if (file == nullptr) file = menuBar()->addMenu("&File");
        file->insertAction(mnuExit_, mnuPlaykeyboard);
    }

    keyboardMode_ = std::make_unique<KeyboardMode>(this, cmdKeyboard_, mnuPlaykeyboard, statusBar_, *keyboardPlay_);
    // The guard timer runs from the load on; the window is built and loaded in one go.
    keyboardMode_->startLoadGuard();
}

}  // namespace keyvora
