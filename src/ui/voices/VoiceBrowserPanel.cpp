// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/voices/VoiceBrowserPanel.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRadioButton>

namespace keyvora {

namespace {
constexpr std::array<const char*, kVoiceLists.size()> kOptionCaptions{"Ins", "FX", "Drum", "VL"};
}  // namespace

void VoiceListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QTreeWidget::mousePressEvent(event);
}

void VoiceListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    // A click or a drag on the part below the rows clears the highlight but keeps the current row:
    // show it again, it is the row the click chooses.
    if (QTreeWidgetItem* row = currentItem(); row != nullptr && !row->isSelected()) setCurrentItem(row);
    emit listClicked();
}

VoiceBrowserPanel::VoiceBrowserPanel(QWidget* client, VoiceBrowser& browser)
    : QObject(client), browser_(browser) {
    listView_ = new VoiceListView(client);
    listView_->setObjectName("ListView1");
    listView_->setHeaderLabels({"Voice", "Bank", "Program"});
    listView_->setRootIsDecorated(false);
    listView_->setItemsExpandable(false);
    listView_->setUniformRowHeights(true);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setAllColumnsShowFocus(true);
    // The voice name takes what the two number columns leave.
    listView_->header()->setStretchLastSection(false);
    listView_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    listView_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    listView_->header()->setSectionResizeMode(2, QHeaderView::Fixed);
    listView_->header()->resizeSection(1, 80);
    listView_->header()->resizeSection(2, 80);

    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (VoiceListIndex list : kVoiceLists) {
        const std::size_t i = optionIndex(list);
        auto* option = new QRadioButton(kOptionCaptions[i], client);
        option->setObjectName(QString("VoiceOption(%1)").arg(i));
        group_->addButton(option, static_cast<int>(i));
        options_[i] = option;
    }

    listChosen();
    rowsChanged();
    optionsEnabledChanged();
    browser_.setListener(this);
    // A user's click on an option, even on the one already chosen, chooses that list; the options the
    // browser checks itself do not come through here.
    connect(group_, &QButtonGroup::idClicked, this,
            [this](int id) { browser_.VoiceOption_Click(static_cast<VoiceListIndex>(id)); });
    // The row highlighted at the release (-1 on an empty list).
    connect(listView_, &VoiceListView::listClicked, this,
            [this] { browser_.ListView1_Click(listView_->indexOfTopLevelItem(listView_->currentItem())); });
}

void VoiceBrowserPanel::listChosen() { VoiceOption(browser_.chosenList())->setChecked(true); }

void VoiceBrowserPanel::rowsChanged() {
    listView_->clear();
    QList<QTreeWidgetItem*> items;
    for (const VoiceRow& row : browser_.rows())
        items.append(
            new QTreeWidgetItem({row.name, QString::number(row.bank), QString::number(row.program)}));
    listView_->addTopLevelItems(items);
    selectedRowChanged();
}

void VoiceBrowserPanel::selectedRowChanged() {
    QTreeWidgetItem* row = listView_->topLevelItem(browser_.selectedRow());
    if (row != nullptr && (row != listView_->currentItem() || !row->isSelected()))
        listView_->setCurrentItem(row);
}

void VoiceBrowserPanel::optionsEnabledChanged() {
    for (VoiceListIndex list : kVoiceLists) VoiceOption(list)->setEnabled(browser_.isEnabled(list));
}

}  // namespace keyvora
