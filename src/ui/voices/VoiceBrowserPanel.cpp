#include "ui/voices/VoiceBrowserPanel.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRadioButton>

namespace keyvora {

namespace {
constexpr std::array<const char*, VoiceBrowserPanel::kOptions> kOptionCaptions{"Ins", "FX", "Drum", "VL"};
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

VoiceBrowserPanel::VoiceBrowserPanel(QWidget* client) : QObject(client) {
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
    for (int i = 0; i < kOptions; ++i) {
        auto* option = new QRadioButton(kOptionCaptions[static_cast<std::size_t>(i)], client);
        option->setObjectName(QString("VoiceOption(%1)").arg(i));
        group_->addButton(option, i);
        options_[static_cast<std::size_t>(i)] = option;
    }
    VoiceOption(0)->setChecked(true);
}

}  // namespace keyvora
