// SPDX-License-Identifier: GPL-3.0-or-later
// The sound controls on the main window: user gestures on the real widgets (arrow clicks, a dragged
// thumb, label clicks, switches, lists) and the pitch bend gliding back through the real Timer1, checked
// by the bytes the MIDI port receives and the captions shown.

#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/sound/SoundModel.h"
#include "support/MainWindowFixture.h"
#include "support/ScrollBarParts.h"
#include "support/SoundRig.h"
#include "ui/controls/ClickLabel.h"
#include "ui/sound/SoundPanel.h"

namespace keyvora::test {
namespace {

using Strings = std::vector<std::string>;
using S = SoundSlider;

// What the panel is told of one slider, seen from between the model and the panel: each time, after the
// panel has shown the change and announced it, the value text a screen reader reads for the slider (its
// caption label's text).
class ToldValues : public SoundModel::Listener {
  public:
    ToldValues(SoundModel& model, SoundSlider id, QScrollBar* bar)
        : model_(model), panel_(model.setListener(this)), id_(id), bar_(bar) {}
    ~ToldValues() override { model_.setListener(panel_); }
    ToldValues(const ToldValues&) = delete;
    ToldValues& operator=(const ToldValues&) = delete;

    const Strings& heard() const { return heard_; }

    void sliderChanged(SoundSlider id) override {
        panel_->sliderChanged(id);
        if (id != id_) return;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar_);
        heard_.push_back(iface != nullptr ? iface->text(QAccessible::Value).toStdString() : std::string());
    }
    void switchChanged(SoundSwitch id) override { panel_->switchChanged(id); }
    void listChanged(EffectList id) override { panel_->listChanged(id); }

  private:
    SoundModel& model_;
    SoundModel::Listener* panel_;
    SoundSlider id_;
    QScrollBar* bar_;
    Strings heard_;
};

class SoundPanelTest : public keyvora::testing::MainWindowTest {
  protected:
    SoundPanelTest() {
        form->view().controls.menu.mnuViewAdvanced->trigger();
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        port.clear();
    }

    SoundPanel& sound() { return *form->view().controls.sound; }
    QScrollBar* slider(SoundSlider id) { return sound().slider(id); }
    QString caption(SoundSlider id) { return sound().label(id)->text(); }

    /// Centre of one part of a slider (an arrow, the thumb) in its own coordinates.
    static QPoint centreOf(QScrollBar* bar, QStyle::SubControl part) {
        return scrollBarPartCentre(bar, part);
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& bytes : port.sentMessages()) out.push_back(hex(bytes));
        return out;
    }
};

TEST_F(SoundPanelTest, AnArrowClickSendsTheNewValueOnTheCurrentChannelThenShowsIt) {
    form->view().state.CurrentChannel = 2;
    QTest::mouseClick(slider(S::Panpot), Qt::LeftButton, {},
                      centreOf(slider(S::Panpot), QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(slider(S::Panpot)->value(), 65);
    EXPECT_EQ(messages(), Strings{"F0 43 10 4C 08 02 0E 41 F7"});
    EXPECT_EQ(caption(S::Panpot), "Panpot = 1");

    port.clear();
    QTest::mouseClick(slider(S::Velocity), Qt::LeftButton, {},
                      centreOf(slider(S::Velocity), QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(messages(), Strings{"B2 07 63"});  // one below the 100 the start-up reset set
    EXPECT_EQ(caption(S::Velocity), "Volume = 99");
}

TEST_F(SoundPanelTest, ADraggedThumbSendsOnlyTheValueAtItsRelease) {
    QScrollBar* bar = slider(S::Decay);
    const QPoint thumb = centreOf(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    for (int dx = 4; dx <= 20; dx += 4) QTest::mouseMove(bar, thumb + QPoint(dx, 0));
    EXPECT_TRUE(port.events().empty());
    EXPECT_EQ(caption(S::Decay), "Decay");
    EXPECT_GT(bar->sliderPosition(), 64);

    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(20, 0));
    const int value = bar->value();
    ASSERT_GT(value, 64);
    EXPECT_EQ(
        messages(),
        Strings{hex({0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x1B, static_cast<std::uint8_t>(value), 0xF7})});
    EXPECT_EQ(caption(S::Decay), QString("Decay = %1").arg(value - 64));
}

TEST_F(SoundPanelTest, ALabelClickRestoresTheDefaultOnlyWhenTheSliderMovesAway) {
    slider(S::VariationDry)->setValue(5);  // away from the default the start-up reset set
    port.clear();
    QTest::mouseClick(sound().label(S::VariationDry), Qt::LeftButton);
    EXPECT_EQ(slider(S::VariationDry)->value(), 127);
    EXPECT_EQ(messages(), Strings{"F0 43 10 4C 08 00 11 7F F7"});
    EXPECT_EQ(caption(S::VariationDry), "Dry = 127");

    port.clear();
    QTest::mouseClick(sound().label(S::Panpot), Qt::LeftButton);
    EXPECT_TRUE(port.events().empty());
    EXPECT_EQ(caption(S::Panpot), "Panpot");
}

TEST_F(SoundPanelTest, ALabelRestoresTheDefaultOnAClickNotOnThePress) {
    slider(S::Reverb)->setValue(90);
    port.clear();
    ClickLabel* label = sound().label(S::Reverb);
    const QPoint inside = label->rect().center();
    const QPoint below(inside.x(), label->height() + 30);  // off the label, over the window

    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(port.events().empty()) << "nothing on the press";
    QTest::mouseRelease(label, Qt::LeftButton, {}, below);
    EXPECT_TRUE(port.events().empty()) << "a release away from the label is no click";
    EXPECT_EQ(slider(S::Reverb)->value(), 90);
    EXPECT_EQ(caption(S::Reverb), "Reverb = 90");

    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(port.events().empty());
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside + QPoint(3, 1));
    EXPECT_EQ(messages(), Strings{"B0 5B 28"});
    EXPECT_EQ(slider(S::Reverb)->value(), 40);
    EXPECT_EQ(caption(S::Reverb), "Reverb = 40");
}

TEST_F(SoundPanelTest, TheVlSlidersFollowTheVoiceBrowsersCalls) {
    form->view().soundModel.disableVlSliders();
    QTest::mouseClick(sound().label(S::VLPressure), Qt::LeftButton);
    EXPECT_FALSE(slider(S::VLPressure)->isEnabled());
    EXPECT_EQ(caption(S::VLPressure), "Pressure");

    slider(S::VLGrowl)->setEnabled(true);
    slider(S::VLGrowl)->setValue(90);
    slider(S::VLGrowl)->setEnabled(false);
    port.clear();
    form->view().soundModel.enableVlSliders();
    for (SoundSlider id : kVlSliders) EXPECT_TRUE(slider(id)->isEnabled());
    EXPECT_EQ(messages(), Strings{"F0 43 10 4C 09 00 0E 40 F7"});
    EXPECT_EQ(caption(S::VLGrowl), "Growl = 0");
}

TEST_F(SoundPanelTest, SwitchesSendAndHandTheFocusToTheChordList) {
    form->view().controls.cmdKeyboard->setFocus();
    sound().switchButton(SoundSwitch::Sustain)->click();
    EXPECT_EQ(messages(), Strings{"B0 40 7F"});
    EXPECT_EQ(sound().switchButton(SoundSwitch::Sustain)->text(), "Sustain");
    EXPECT_TRUE(form->view().controls.chord->hasFocus());

    port.clear();
    form->view().controls.chord->setEnabled(false);
    QPushButton* variation = sound().switchButton(SoundSwitch::Variation);
    variation->click();
    EXPECT_EQ(messages(), Strings{"F0 43 10 4C 02 01 5A 01 F7"});
    EXPECT_EQ(variation->text(), "On");
    EXPECT_TRUE(form->hasFocus());
}

TEST_F(SoundPanelTest, PortamentoOffSetsItsSlidersThroughTheSliders) {
    slider(S::PortamentoTime)->setValue(30);
    sound().switchButton(SoundSwitch::Portamento)->click();
    EXPECT_EQ(sound().switchButton(SoundSwitch::Portamento)->text(), "Portamento On");
    port.clear();
    sound().switchButton(SoundSwitch::Portamento)->click();
    EXPECT_EQ(messages(), (Strings{"B0 05 00", "B0 54 00", "B0 41 00"}));
    EXPECT_EQ(slider(S::PortamentoTime)->value(), 0);
    EXPECT_EQ(caption(S::PortamentoCtrl), "Porta.Ctrl = 0");
    EXPECT_EQ(sound().switchButton(SoundSwitch::Portamento)->text(), "Portamento Off");
}

TEST_F(SoundPanelTest, ChoosingAnEffectTypeSendsItAndHandsTheFocusBack) {
    QComboBox* list = sound().effectList(EffectList::ChoType);
    list->setFocus();
    list->setCurrentIndex(10);
    EXPECT_EQ(messages(), Strings{"F0 43 10 4C 02 01 20 43 08 F7"});
    EXPECT_TRUE(form->view().controls.chord->hasFocus());
    port.clear();
    list->setCurrentIndex(10);
    EXPECT_TRUE(port.events().empty());
}

TEST_F(SoundPanelTest, ThePitchBendGlidesBackThroughTimer1) {
    QTimer* timer1 = sound().Timer1();
    EXPECT_EQ(timer1->interval(), 1);
    EXPECT_FALSE(timer1->isActive());

    form->view().state.CurrentChannel = 1;
    slider(S::Pitch)->setValue(67);
    EXPECT_TRUE(timer1->isActive());
    EXPECT_EQ(caption(S::Pitch), "Pitch Bend");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timer1->isActive(); }, 5000));

    EXPECT_EQ(messages(), (Strings{"B1 65 00", "B1 64 00", "B1 06 06", "B1 65 7F", "B1 64 7F", "E1 00 42",
                                   "E1 00 41", "E1 00 40"}));
    EXPECT_EQ(slider(S::Pitch)->value(), 64);
    EXPECT_EQ(caption(S::Pitch), "Pitch Bend");
}

// A box opened by an event that a glide's tick lets run, as F2 opens "Nothing to save!" when a key
// press waits for the tick: the glide goes on to the centre while the box is open.
TEST_F(SoundPanelTest, TheGlideGoesOnToTheCentreUnderABoxOpenedDuringATick) {
    struct Box {
        const char* what;
        std::function<QDialog*(QWidget*)> make;
    };
    const Box boxes[] = {
        {"message box",
         [](QWidget* parent) {
             return new QMessageBox(QMessageBox::NoIcon, "Keyvora", "Nothing to save!", QMessageBox::Ok,
                                    parent);
         }},
        {"file dialog",
         [this](QWidget* parent) {
             auto* dialog = new QFileDialog(parent, "Save", folder.path());
             dialog->setOption(QFileDialog::DontUseNativeDialog);
             return dialog;
         }},
    };
    QScrollBar* pitch = slider(S::Pitch);
    QTimer* timer1 = sound().Timer1();
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        pitch->setValue(120);
        ASSERT_TRUE(timer1->isActive());
        port.clear();

        Strings beforeBox;
        Strings underBox;
        bool centredUnderBox = false;
        // The box opens from the event queue as soon as the first step has moved the slider, so the
        // step's own round of pending events opens it.
        auto openBox = [&] {
            std::unique_ptr<QDialog> box(b.make(form.get()));
            QTimer watch;
            const QDeadlineTimer patience(3000);
            QObject::connect(&watch, &QTimer::timeout, box.get(), [&] {
                if (!timer1->isActive()) {
                    centredUnderBox = true;
                    underBox = messages();
                    box->done(QDialog::Accepted);
                } else if (patience.hasExpired()) {
                    box->done(QDialog::Rejected);  // the glide stands still under the box
                }
            });
            watch.start(5);
            beforeBox = messages();
            box->exec();
        };
        QObject context;
        QMetaObject::Connection firstStep;
        firstStep = QObject::connect(pitch, &QScrollBar::valueChanged, &context, [&] {
            QObject::disconnect(firstStep);
            QMetaObject::invokeMethod(&context, openBox, Qt::QueuedConnection);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !timer1->isActive(); }, 10000));

        EXPECT_EQ(beforeBox, Strings{"E0 00 77"});
        EXPECT_TRUE(centredUnderBox);
        Strings glide;
        for (int position = 119; position >= 64; --position)
            glide.push_back(hex({0xE0, 0x00, static_cast<std::uint8_t>(position)}));
        EXPECT_EQ(underBox, glide);
        EXPECT_EQ(pitch->value(), 64);
        EXPECT_EQ(caption(S::Pitch), "Pitch Bend");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The panel is told of each change of a slider once, when its message has gone out, so that what it
// announces to a screen reader is already the new caption: after an arrow click, a key, and a click on
// the caption label that brings the slider back to its default.
TEST_F(SoundPanelTest, ThePanelIsToldOfEachChangeOnceWithTheNewCaption) {
    struct Gesture {
        const char* what;
        SoundSlider id;
        std::function<void()> prepare;
        std::function<void()> act;
        const char* heard;
    };
    const auto arrow = [this](SoundSlider id, QStyle::SubControl part) {
        QTest::mouseClick(slider(id), Qt::LeftButton, {}, centreOf(slider(id), part));
    };
    const Gesture gestures[] = {
        {"arrow click", S::Panpot, [] {}, [&] { arrow(S::Panpot, QStyle::SC_ScrollBarAddLine); },
         "Panpot = 1"},
        {"key", S::Decay, [this] { slider(S::Decay)->setFocus(); },
         [this] { QTest::keyClick(slider(S::Decay), Qt::Key_Left); }, "Decay = -1"},
        {"label click", S::Velocity, [&] { arrow(S::Velocity, QStyle::SC_ScrollBarAddLine); },
         [this] { QTest::mouseClick(sound().label(S::Velocity), Qt::LeftButton); }, "Volume = 100"},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        g.prepare();
        port.clear();
        const ToldValues told(form->view().soundModel, g.id, slider(g.id));
        g.act();
        EXPECT_EQ(told.heard(), Strings{g.heard});
        EXPECT_EQ(port.sentMessages().size(), 1u);
        EXPECT_EQ(caption(g.id), g.heard);
    }
}

}  // namespace
}  // namespace keyvora::test
