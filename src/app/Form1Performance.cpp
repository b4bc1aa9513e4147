// The main window's performance wiring: the note engine, computer-keyboard play and mouse play on the
// on-screen keyboard.

#include <QAction>
#include <QListWidget>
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

    keyboardMode_ = std::make_unique<KeyboardMode>(this, cmdKeyboard_, menu_.mnuPlaykeyboard, statusBar_, *keyboardPlay_);
    KeyboardMode* mode = keyboardMode_.get();
    connectCheckItem(menu_.mnuPlaykeyboard, this, [mode] { mode->mnuPlaykeyboard_Click(); });
}

}  // namespace keyvora
