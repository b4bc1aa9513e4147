// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sound/SoundPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "ui/access/Accessibility.h"
#include "ui/controls/ClickLabel.h"
#include "ui/controls/Controls.h"
#include "ui/sound/SoundPlaces.h"

namespace keyvora {

SoundPanel::SoundPanel(QWidget* client, SoundModel& model) : QObject(client), model_(model) {
    makeSliders(client);
    makeLists(client);
    makeSwitches(client);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1);
    timer1_->setTimerType(Qt::PreciseTimer);
    connect(timer1_, &QTimer::timeout, this, &SoundPanel::askForTick);

    model_.setListener(this);
    model_.setHost(this);
}

void SoundPanel::makeSliders(QWidget* client) {
    for (const SliderRow& row : kSliderRows) {
        const SoundSlider id = row.id;
        const SliderPlace& at = sliderPlace(id);
        auto* label = new ClickLabel(QString::fromStdString(model_.caption(id)), client);
        label->setObjectName(at.labelName);
        label->setProperty(kRoleProperty, "caption");
        label->setGeometry(twipsRect(at.left, at.labelTop, at.width, kSliderLabelHeight));
        labels_[index(id)] = label;

        auto* slider = new QScrollBar(Qt::Horizontal, client);
        slider->setObjectName(at.name);
        nameSlider(slider, label, row.caption);
        slider->setRange(0, row.maximum);
        slider->setValue(model_.value(id));
        slider->setEnabled(model_.isEnabled(id));
        // Only committed values count: a dragged thumb changes the value once, at its release.
        slider->setTracking(false);
        slider->setGeometry(twipsRect(at.left, at.sliderTop, at.width, kSliderHeight));
        sliders_[index(id)] = slider;

        connect(slider, &QScrollBar::valueChanged, this,
                [this, id](int value) { model_.setValue(id, value); });
        connect(label, &ClickLabel::clicked, this, [this, id] { model_.restoreDefault(id); });
    }
}

void SoundPanel::makeLists(QWidget* client) {
    for (const EffectListRow& row : kEffectListRows) {
        const EffectList id = row.id;
        auto* list = new QComboBox(client);
        list->setObjectName(kEffectListPlaces[index(id)].name);
        // Named by this rather than by its shown entry, which is its value.
        list->setAccessibleName(kEffectListPlaces[index(id)].accessibleName);
        list->setEditable(false);
        for (int item = 0; item < static_cast<int>(row.entries.size()); ++item) {
            list->addItem(row.entries[static_cast<std::size_t>(item)].caption, item);
        }
        list->setCurrentIndex(model_.entry(id));
        list->setGeometry(twipsRect(kEffectListPlaces[index(id)].rect));
        lists_[index(id)] = list;

        connect(list, &QComboBox::currentIndexChanged, this, [this, id, list](int shown) {
            model_.chooseEntry(id, shown < 0 ? -1 : list->itemData(shown).toInt());
        });
    }
}

void SoundPanel::makeSwitches(QWidget* client) {
    for (const SwitchRow& row : kSwitchRows) {
        const SoundSwitch id = row.id;
        const ControlPlace<SoundSwitch>& at = kSwitchPlaces[index(id)];
        QPushButton* button =
            makeToggle(client, at.name, QString::fromStdString(model_.caption(id)), at.rect);
        if (at.accessibleName != nullptr) button->setAccessibleName(at.accessibleName);
        button->setChecked(model_.isOn(id));
        switches_[index(id)] = button;
        connect(button, &QPushButton::toggled, this, [this, id](bool on) { model_.setOn(id, on); });
    }
}

void SoundPanel::askForTick() {
    // A timer never fires while its own handler runs, and a tick lets pending events run, among them
    // any that opens a modal box. So Timer1 only asks for the tick, and the tick runs from the event
    // queue: Timer1 goes on firing in the loop of a box opened inside a tick, and the glide reaches the
    // centre under the box. One asked tick at a time: a step takes longer than Timer1's interval.
    if (tickAsked_) return;
    tickAsked_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            tickAsked_ = false;
            if (timer1_->isActive()) model_.Timer1_Timer();  // not when the glide ended meanwhile
        },
        Qt::QueuedConnection);
}

// The model is the window's and goes before the window's widgets; the panel's connections go with the
// panel, which its parent deletes before the controls it created.
SoundPanel::~SoundPanel() { timer1_->stop(); }

QList<QWidget*> SoundPanel::controls() const {
    QList<QWidget*> all;
    for (auto* w : sliders_) all.append(w);
    for (auto* w : switches_) all.append(w);
    for (auto* w : lists_) all.append(w);
    return all;
}

QWidget* SoundPanel::control(const SoundStop& stop) const {
    switch (stop.kind) {
        case SoundStop::Kind::Slider:
            return slider(static_cast<SoundSlider>(stop.id));
        case SoundStop::Kind::Switch:
            return switchButton(static_cast<SoundSwitch>(stop.id));
        case SoundStop::Kind::List:
            return effectList(static_cast<EffectList>(stop.id));
    }
    return nullptr;
}

// The controls show what the model changed. A control that moves reports its new value back, as for a
// user's change; the model already holds that value, so nothing more happens.

void SoundPanel::sliderChanged(SoundSlider id) {
    // The caption first: the slider's value text is its caption, and a slider that moves tells
    // assistive technology of its new value at once.
    label(id)->setText(QString::fromStdString(model_.caption(id)));
    QScrollBar* bar = slider(id);
    const bool moves = bar->value() != model_.value(id);
    bar->setValue(model_.value(id));
    bar->setEnabled(model_.isEnabled(id));
    if (!moves) announceValue(bar);  // the caption alone changed, or the user moved the slider
}

void SoundPanel::switchChanged(SoundSwitch id) {
    QPushButton* button = switchButton(id);
    button->setChecked(model_.isOn(id));
    button->setText(QString::fromStdString(model_.caption(id)));
}

void SoundPanel::listChanged(EffectList id) { effectList(id)->setCurrentIndex(model_.entry(id)); }

bool SoundPanel::timer1Enabled() const { return timer1_->isActive(); }

void SoundPanel::setTimer1Enabled(bool enabled) {
    if (enabled) {
        timer1_->start();
    } else {
        timer1_->stop();
    }
}

void SoundPanel::processPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace keyvora
