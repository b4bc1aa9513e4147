#include "sound/SoundPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "app/Controls.h"
#include "sound/ClickLabel.h"

namespace keyvora {

SoundPanel::SoundPanel(QWidget* client, modAPIMidi& midi, SharedState& state,
                       std::function<void()> focusHandBack)
    : QObject(client), focusHandBack_(std::move(focusHandBack)), logic_(midi, state, *this) {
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

        const SoundSlider id = row.id;
        connect(slider, &QScrollBar::valueChanged, this, [this, id] { logic_.Slider_Change(id); });
        connect(label, &ClickLabel::clicked, this, [this, id] { logic_.Label_Click(id); });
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

        const EffectList id = row.id;
        connect(list, &QComboBox::currentIndexChanged, this, [this, id] { logic_.EffectList_Click(id); });
    }
    for (const SwitchRow& row : kSwitchRows) {
        QPushButton* button = makeToggle(client, row.name, row.caption, row.rect);
        switches_[index(row.id)] = button;
        const SoundSwitch id = row.id;
        connect(button, &QPushButton::toggled, this, [this, id] { logic_.Switch_Click(id); });
    }
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1);
    timer1_->setTimerType(Qt::PreciseTimer);
    connect(timer1_, &QTimer::timeout, this, &SoundPanel::askForTick);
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
            if (timer1_->isActive()) logic_.Timer1_Timer();  // not when the glide ended meanwhile
        },
        Qt::QueuedConnection);
}

SoundPanel::~SoundPanel() { timer1_->stop(); }

QList<QWidget*> SoundPanel::controls() const {
    QList<QWidget*> all;
    for (auto* w : sliders_) all.append(w);
    for (auto* w : switches_) all.append(w);
    for (auto* w : lists_) all.append(w);
    return all;
}

int SoundPanel::value(SoundSlider id) const { return slider(id)->value(); }

void SoundPanel::setValue(SoundSlider id, int value) { slider(id)->setValue(value); }

bool SoundPanel::isEnabled(SoundSlider id) const { return slider(id)->isEnabled(); }

void SoundPanel::setEnabled(SoundSlider id, bool enabled) { slider(id)->setEnabled(enabled); }

void SoundPanel::setCaption(SoundSlider id, const std::string& caption) {
    label(id)->setText(QString::fromStdString(caption));
}

bool SoundPanel::isChecked(SoundSwitch id) const { return switchButton(id)->isChecked(); }

void SoundPanel::setCaption(SoundSwitch id, const std::string& caption) {
    switchButton(id)->setText(QString::fromStdString(caption));
}

int SoundPanel::selectedItem(EffectList id) const {
    const QComboBox* list = effectList(id);
    return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

void SoundPanel::handFocusBack() {
    if (focusHandBack_) focusHandBack_();
}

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
