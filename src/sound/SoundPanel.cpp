#include "sound/SoundPanel.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

#include "app/Controls.h"
#include "sound/ClickLabel.h"

namespace keyvora {

SoundPanel::SoundPanel(QWidget* client) : QObject(client) {
    for (const SliderRow& row : kSliderRows) {
        auto* label = new ClickLabel(row.caption, client);
        label->setObjectName(row.labelName);
        label->setProperty(kRoleProperty, "caption");
        label->setGeometry(twipsRect(row.left, row.labelTop, row.width, kSliderLabelHeight));
        labels_[index(row.id)] = label;

        auto* slider = new QScrollBar(Qt::Horizontal, client);
        slider->setObjectName(row.name);
        slider->setRange(0, row.maximum);
        slider->setValue(row.initial);
        // Only committed values count: a dragged thumb changes the value once, at its release.
        slider->setTracking(false);
        slider->setGeometry(twipsRect(row.left, row.sliderTop, row.width, kSliderHeight));
        sliders_[index(row.id)] = slider;
    }
    for (const EffectListRow& row : kEffectListRows) {
        auto* list = new QComboBox(client);
        list->setObjectName(row.name);
        list->setEditable(false);
        for (int item = 0; item < static_cast<int>(row.entries.size()); ++item) {
            list->addItem(row.entries[static_cast<std::size_t>(item)].caption, item);
        }
        // The lists show no entry until Reset Options chooses the first of each.
        list->setCurrentIndex(-1);
        list->setGeometry(twipsRect(row.rect));
        lists_[index(row.id)] = list;
    }
    for (const SwitchRow& row : kSwitchRows) {
        switches_[index(row.id)] = makeToggle(client, row.name, row.caption, row.rect);
    }
}

QList<QWidget*> SoundPanel::controls() const {
    QList<QWidget*> all;
    for (auto* w : sliders_) all.append(w);
    for (auto* w : switches_) all.append(w);
    for (auto* w : lists_) all.append(w);
    return all;
}

}  // namespace keyvora
