// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/performance/ChordListView.h"

#include <QListWidget>

#include "core/performance/ChordTable.h"

namespace keyvora {

// Reads the chord type code from the current item's Qt::UserRole data and passes switching
// straight to the list widget, which it uses but does not delete.
ChordListView::ChordListView(QListWidget* chord, std::function<bool()> presetDown)
    : chord_(chord), presetDown_(std::move(presetDown)) {}

int ChordListView::selectedChordType() const {
    const QListWidgetItem* item = chord_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toInt() : kSingleNote;
}

// Row 0 must hold the single-note item; the code is not checked here.
void ChordListView::selectSingleNote() { chord_->setCurrentRow(0); }

void ChordListView::setChordListEnabled(bool enabled) { chord_->setEnabled(enabled); }

void ChordListView::focusChordList() { chord_->setFocus(); }

}  // namespace keyvora
