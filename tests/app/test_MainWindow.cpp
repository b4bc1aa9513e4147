// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls: kinds, captions, ranges, start values, places, stacking and the cover
// panels.

#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <set>

#include "app/ClientArea.h"
#include "app/ViewModes.h"
#include "support/MainWindowFixture.h"
#include "ui/controls/ClickLabel.h"
#include "ui/look/Pictures.h"
#include "ui/look/Twips.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {
namespace {

using testing::MainWindowTest;

// One expected slider with its caption label. name and label are the object names by which
// control() finds the two widgets; caption is the label's text before a value is added; the range
// runs from 0 to maximum; initial is the value before the load.
struct SliderCase {
    const char* name;
    const char* label;
    const char* caption;
    int maximum;
    int initial;
};

// Has to list every slider of the client area, since its size is compared with the number found
// there. The caption and simple mode tests loop over it too, so a new row is covered by them at
// once. Transpose is the one row that does not end at 127: it runs to 48 and starts in the middle,
// at 24.
const std::vector<SliderCase> kSliders{
    {"VelSenseDepth", "Label19", "Vel Depth", 127, 64},
    {"VelSenseOffset", "Label20", "Vel Offset", 127, 64},
    {"Panpot", "Label17", "Panpot", 127, 64},
    {"VariationDry", "Label32", "Dry", 127, 5},
    {"Decay", "Label31", "Decay", 127, 64},
    {"ModulationAmp", "Label27", "Amp Ctrl", 127, 64},
    {"ModulationPMod", "Label28", "Pitch Depth", 127, 10},
    {"ModulationFMod", "Label29", "LPF Depth", 127, 5},
    {"ModulationAMod", "Label30", "Amp Depth", 127, 5},
    {"PitchInitLev", "Label35", "Initial Level", 127, 64},
    {"PitchAttTime", "Label36", "Attack Time", 127, 64},
    {"PitchRelLev", "Label37", "Release Level", 127, 64},
    {"PitchRelTime", "Label38", "Release Time", 127, 64},
    {"VariationReverb", "Label33", "Send To Rvrb", 127, 5},
    {"VariationChorus", "Label34", "Send To Chrs", 127, 5},
    {"Transpose", "Label14", "Transpose", 48, 24},
    {"VLPressure", "Label18", "Pressure", 127, 64},
    {"VLEmbrouchure", "Label25", "Embrouchure", 127, 64},
    {"VLTonging", "Label24", "Tonging", 127, 64},
    {"VLScream", "Label23", "Scream", 127, 64},
    {"VLBreath", "Label22", "Breath", 127, 64},
    {"VLGrowl", "Label21", "Growl", 127, 64},
    {"VLFilterEqDepth", "Label26", "VL Eq Depth", 127, 64},
    {"Modulation", "Label9", "Modulation", 127, 5},
    {"PortamentoTime", "Label16", "Porta.Time", 127, 5},
    {"Velocity", "Label8", "Volume", 127, 127},
    {"Harmonic", "Label7", "Harmonic", 127, 64},
    {"Release", "Label5", "Release", 127, 64},
    {"Attack", "Label4", "Attack", 127, 64},
    {"Bright", "Label6", "Brightness", 127, 64},
    {"PortamentoCtrl", "Label15", "Porta.Ctrl", 127, 5},
    {"Reverb", "Label11", "Reverb", 127, 5},
    {"Chorus", "Label12", "Chorus", 127, 5},
    {"VibRate", "Label1", "Vibrato Rate", 127, 64},
    {"VibDepth", "Label2", "Vibrato Depth", 127, 64},
    {"VibDelay", "Label3", "Vibrato Delay", 127, 64},
    {"Pitch", "Label10", "Pitch Bend", 127, 64},
    {"VariationTime", "Label39", "Level", 127, 5},
};

// A framed group: its frame and its controls top to bottom (or left to right for the two rows).
struct Group {
    // Left, top, width and height in twips. The first frame starts at 645 and is 1680 high, so it
    // ends at 2325, where the next one in that column begins.
    TwipsRect frame;
    // Object names in the expected order; the first one also names the group in failure messages.
    std::vector<const char*> controls;
    // Set for the horizontal groups: their controls are ordered by x instead of y and must also
    // stand on the kRowColumns grid.
    bool row = false;
};

// Matched against the drawn frames in both directions: each entry must be among them, and the
// totals must agree. A frame added to the window therefore needs an entry here. The two row groups
// list only their sliders; the labels above them are placed by the slider test.
const std::vector<Group> kGroups{
    {{30, 645, 1350, 1680}, {"Label11", "RevType", "Reverb", "Label12", "ChoType", "Chorus"}},
    {{30, 2325, 1350, 2580},
     {"VarType", "Label33", "VariationReverb", "Label34", "VariationChorus", "Label32", "VariationDry",
      "Label39", "VariationTime", "Variation"}},
    {{30, 4920, 1350, 1920},
     {"Label35", "PitchInitLev", "Label36", "PitchAttTime", "Label37", "PitchRelLev", "Label38",
      "PitchRelTime"}},
    {{30, 6840, 1350, 1005}, {"Label19", "VelSenseDepth", "Label20", "VelSenseOffset"}},
    {{10560, 45, 1320, 2400},
     {"Label9", "Modulation", "Label27", "ModulationAmp", "Label28", "ModulationPMod", "Label29",
      "ModulationFMod", "Label30", "ModulationAMod"}},
    {{10560, 2475, 1320, 1440}, {"Label1", "VibRate", "Label2", "VibDepth", "Label3", "VibDelay"}},
    {{10560, 3945, 1320, 1440}, {"Label16", "PortamentoTime", "Label15", "PortamentoCtrl", "Portamento"}},
    {{10560, 5400, 1320, 465}, {"Label10", "Pitch"}},
    {{1410, 4920, 9135, 465},
     {"Velocity", "Transpose", "Attack", "Decay", "Release", "Bright", "Harmonic"},
     true},
    {{1410, 5400, 9135, 465},
     {"VLFilterEqDepth", "VLPressure", "VLEmbrouchure", "VLTonging", "VLScream", "VLBreath", "VLGrowl"},
     true},
    {{1410, 6360, 1230, 465}, {"Label17", "Panpot"}},
};

// Left edges in twips, shared by both rows. The first step is 1260 and the others 1320 because the
// first slider is narrower: 1440 + 1155 leaves 105 before 2700, and 2700 + 1215 leaves 105 before
// 4020. Each row group lists seven controls, and an eighth would index past the end.
constexpr std::array<int, 7> kRowColumns{1440, 2700, 4020, 5340, 6660, 7980, 9300};

class MainWindowLayoutTest : public MainWindowTest {
  protected:
    // Searches the client area at any depth for an object with this name and of type T, so a
    // widget of the wrong class counts as missing. ASSERT cannot be used in a function that
    // returns a value, so a miss is recorded as a failure and null is returned; a caller that
    // needs the widget checks the pointer itself.
    template <typename T = QWidget>
    T* control(const QString& name) const {
        auto* widget = form->view().controls.client->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // The sound controls, the chord list and their labels: what the cover panels hide.
    std::vector<QWidget*> hiddenInSimpleMode() const {
        // Starts from kSliders, so a slider added to that table is tested for being covered as
        // well; the controls without a row there follow by name.
        std::vector<QWidget*> hidden;
        for (const SliderCase& slider : kSliders) {
            hidden.push_back(control(slider.name));
            hidden.push_back(control(slider.label));
        }
        for (const char* name : {"RevType", "ChoType", "VarType", "Variation", "Portamento", "Sustain",
                                 "Sostenuto", "SoftPedal", "chord"}) {
            hidden.push_back(control(name));
        }
        return hidden;
    }

    // The widget a mouse press at this point of the client area reaches first.
    bool reaches(const QPoint& point, QWidget* target) const {
        QWidget* hit = form->view().controls.client->childAt(point);
        // childAt() gives the deepest visible child, which for a list is its viewport and not the
        // list itself. A descendant of the target therefore counts as reaching it. Over bare
        // background the hit is null and the answer is false.
        return hit == target || (hit && target->isAncestorOf(hit));
    }

    // The centre and the four corners, each corner moved one pixel inwards, so that a control only
    // partly covered is noticed. For a rectangle at (10, 20) of 100 by 30 pixels, right() is 109
    // and bottom() is 49, so the corner points are (11, 21), (108, 21), (11, 48) and (108, 48).
    static std::vector<QPoint> samplePoints(const QRect& r) {
        return {r.center(), r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
                r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1)};
    }
};

TEST_F(MainWindowLayoutTest, TheWindowHasItsTitleIconPointerAndNoMaximizeButton) {
    EXPECT_EQ(form->windowTitle(), "Keyvora");
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowIcon().isNull());
    // BitmapCursor is the shape Qt reports for a cursor made from a picture, so this fails if the
    // window falls back to a standard pointer.
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
    auto* image = control<QLabel>("Image1");
    // The place is in twips and the picture in pixels: a twip is 1/1440 inch, so at 96 dots per
    // inch 480 twips are 32 pixels and the picture fills its label unscaled.
    EXPECT_EQ(image->geometry(), twipsRect(480, 0, 480, 480));
    EXPECT_EQ(image->pixmap().size(), QSize(32, 32));
}

TEST_F(MainWindowLayoutTest, SlidersHaveTheirRangesStartValuesAndCaptions) {
    form = makeForm();  // as created, before the load's Reset Options moves them
    // Counts direct children only, because lists and sheets own scroll bars of their own deeper in
    // the tree. Equal counts mean that no slider exists without a row in kSliders.
    ASSERT_EQ(
        form->view().controls.client->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly).size(),
        static_cast<qsizetype>(kSliders.size()));
    for (const SliderCase& expected : kSliders) {
        SCOPED_TRACE(expected.name);
        auto* slider = control<QScrollBar>(expected.name);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
        // Without tracking, dragging the thumb emits valueChanged only on release, so a whole drag
        // arrives as one change.
        EXPECT_FALSE(slider->hasTracking());
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), expected.maximum);
        EXPECT_EQ(slider->value(), expected.initial);
        auto* label = control<ClickLabel>(expected.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), expected.caption);
        // The caption label stands above its slider, as wide as it.
        EXPECT_EQ(label->x(), slider->x());
        EXPECT_EQ(label->width(), slider->width());
        // QRect::bottom() is the last row inside the label, y + height - 1, so the label may share
        // at most one pixel row with its slider.
        EXPECT_LE(label->geometry().bottom(), slider->y());
        // The names are C strings, so one side is wrapped in a string_view; a plain == would
        // compare addresses. Velocity and VLFilterEqDepth stand first in their rows, which is why
        // those rows have a shorter first step in kRowColumns.
        const bool narrow = std::string_view(expected.name) == "Velocity" ||
                            std::string_view(expected.name) == "VLFilterEqDepth" ||
                            std::string_view(expected.name) == "Panpot";
        EXPECT_EQ(slider->size(), QSize(px(narrow ? 1155 : 1215), px(195)));
    }
}

// Tries each caption alone and with its longest value, such as "Send To Rvrb = 127" or "Vel Offset
// = -64", against the width inside the label's margins.
TEST_F(MainWindowLayoutTest, EveryCaptionWithItsValueFitsItsLabelReadably) {
    // Parameters shown as the plain value reach 127; the others are centred and reach -64.
    const std::set<std::string_view> plain{
        "VariationDry",    "ModulationPMod", "ModulationFMod", "ModulationAMod", "VariationReverb",
        "VariationChorus", "Modulation",     "PortamentoTime", "Velocity",       "PortamentoCtrl",
        "Reverb",          "Chorus",         "VariationTime"};
    for (const SliderCase& expected : kSliders) {
        auto* label = control<ClickLabel>(expected.label);
        ASSERT_NE(label, nullptr);
        const QString widest = plain.contains(expected.name) ? " = 127" : " = -64";
        for (const QString& caption : {QString(expected.caption), QString(expected.caption) + widest}) {
            // Asks for the font that suits this very text, so a short caption and its longer form
            // with a value may get different sizes.
            const QFont font = ClickLabel::fittingFont(label->font(), caption, label->contentsRect().width());
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(caption), label->contentsRect().width())
                << caption.toStdString();
            // The width check alone could be met by shrinking the text until nobody can read it,
            // so the size has a floor. pixelSize() is -1 for a font set in points, which fails
            // here too.
            EXPECT_GE(font.pixelSize(), 9) << caption.toStdString();
        }
    }
}

TEST_F(MainWindowLayoutTest, EveryGroupStandsInsideItsFrameInOrder) {
    std::vector<QRect> drawn;
    // frames() belongs to ClientArea, hence the cast. It is unchecked and relies on the client
    // widget really being one.
    for (const auto& frame : static_cast<ClientArea*>(form->view().controls.client)->frames())
        drawn.push_back(frame.rect);
    for (const Group& group : kGroups) {
        const QRect frame = twipsRect(group.frame);
        SCOPED_TRACE(group.controls.front());
        // Compares whole rectangles after conversion to pixels, so a frame off by one pixel is
        // reported as missing.
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), frame), drawn.end());
        // Starts below zero so that a first control at position 0 passes. The comparison is
        // strict, so two controls at the same position fail.
        int previous = -1;
        for (std::size_t i = 0; i < group.controls.size(); ++i) {
            QWidget* widget = control(group.controls[i]);
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(frame.contains(widget->geometry())) << group.controls[i];
            const int position = group.row ? widget->x() : widget->y();
            EXPECT_GT(position, previous) << group.controls[i];
            previous = position;
            if (group.row) {
                EXPECT_EQ(widget->x(), px(kRowColumns[i])) << group.controls[i];
                // The sliders sit 225 twips below the frame's top, which leaves room for the
                // labels: in the frame at 4920 they start at 5145, end 195 later at 5340, and stay
                // above the frame's end at 5385.
                EXPECT_EQ(widget->y(), px(group.frame.top + 225)) << group.controls[i];
            }
        }
    }
    EXPECT_EQ(drawn.size(), kGroups.size());
}

TEST_F(MainWindowLayoutTest, EffectListsHoldTheirEntriesAndShowNoneAtFirst) {
    form = makeForm();  // as created, before the load's Reset Options moves them
    const std::map<QString, QStringList> expected{
        {"RevType",
         {"Hall 1", "Hall 2", "Room 1", "Room 2", "Room 3", "Stage 1", "Stage 2", "Plate", "White Room",
          "Tunnel", "Basement"}},
        {"ChoType",
         {"Chorus 1", "Chorus 2", "Chorus 3", "Chorus 4", "Celeste 1", "Celeste 2", "Celeste 3", "Celeste 4",
          "Flanger 1", "Flanger 2", "Flanger 3"}},
        {"VarType", {"Delay LCR",   "Delay LR",     "Echo",      "Cross Delay", "ER 1",      "ER 2",
                     "Gate Reverb", "Reverse Gate", "Karaoke 1", "Karaoke 2",   "Karaoke 3", "Symphonic",
                     "Rotary Spk",  "Tremolo",      "Auto Pan",  "Phaser 1",    "Phaser 2",  "Distortion",
                     "Overdrive",   "Amp Sim",      "3 Band Eq", "2 Band Eq",   "Auto Wah"}},
    };
    for (const auto& [name, entries] : expected) {
        SCOPED_TRACE(name.toStdString());
        auto* list = control<QComboBox>(name);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isEditable());
        // A combo box normally selects its first entry as soon as one is added, so -1 holds only
        // if the selection was cleared after filling.
        EXPECT_EQ(list->currentIndex(), -1);
        // Must stop the test on a mismatch, because the loop below indexes entries by the list's
        // own count.
        ASSERT_EQ(list->count(), entries.size());
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->itemText(i), entries[i]);
            // Each entry carries its row number as data. Missing data converts to 0, so the rows
            // after the first are what prove that it was set.
            EXPECT_EQ(list->itemData(i).toInt(), i);
        }
    }
}

TEST_F(MainWindowLayoutTest, TogglesHaveTheirCaptionsAndStartUp) {
    struct Toggle {
        const char* name;
        const char* caption;
    };
    // The caption need not match the object name: Variation starts with the text "Off".
    for (const Toggle& toggle : std::vector<Toggle>{{"Portamento", "Portamento"},
                                                    {"Sustain", "Sustain"},
                                                    {"Sostenuto", "Sostenuto"},
                                                    {"SoftPedal", "Soft Pedal"},
                                                    {"Variation", "Off"},
                                                    {"cmdRecord", "Record"},
                                                    {"cmdPlay", "Play"},
                                                    {"Preset", "Preset Song"},
                                                    {"cmdKeyboard", "Play using computer keyboard"}}) {
        auto* button = control<QPushButton>(toggle.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), toggle.caption) << toggle.name;
        EXPECT_TRUE(button->isCheckable()) << toggle.name;
        EXPECT_FALSE(button->isChecked()) << toggle.name;
    }
    // The three pedals share one column, 300 twips apart and 255 high, which leaves 45 between
    // them. The column ends at 3690 + 855 = 4545, just left of the chord list at 4560.
    EXPECT_EQ(control("Sustain")->geometry(), twipsRect(3690, 5925, 855, 255));
    EXPECT_EQ(control("Sostenuto")->geometry(), twipsRect(3690, 6225, 855, 255));
    EXPECT_EQ(control("SoftPedal")->geometry(), twipsRect(3690, 6525, 855, 255));
    EXPECT_EQ(form->view().controls.cmdSwitchMode->text(), "Switch to Advanced Mode");
    // The mode button is a plain button whose text names the mode it leads to, not a toggle that
    // stays pressed.
    EXPECT_FALSE(form->view().controls.cmdSwitchMode->isCheckable());
}

TEST_F(MainWindowLayoutTest, VoiceBrowserAndRecordingSheets) {
    auto* list = form->view().controls.voices->ListView1();
    EXPECT_EQ(list->objectName(), "ListView1");
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "Voice");
    EXPECT_EQ(list->headerItem()->text(1), "Bank");
    EXPECT_EQ(list->headerItem()->text(2), "Program");
    // No expand arrows are drawn beside the top-level rows.
    EXPECT_FALSE(list->rootIsDecorated());

    const QStringList captions{"Ins", "FX", "Drum", "VL"};
    for (int i = 0; i < 4; ++i) {
        auto* option = control<QRadioButton>(QString("VoiceOption(%1)").arg(i));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), captions[i]);
        // The id in the button group must equal the number in the object name, so a checked id can
        // be read directly as the list's number.
        EXPECT_EQ(form->view().controls.voices->voiceOptions()->id(option), i);
        EXPECT_EQ(option->isChecked(), i == 0);
    }
    EXPECT_TRUE(form->view().controls.voices->voiceOptions()->exclusive());

    struct Sheet {
        QTreeView* sheet;
        const char* name;
        const char* time;
        TwipsRect place;
    };
    // The element type is spelled out because a loop over bare nested braces has no type to
    // deduce. The sheets stand side by side: the first ends at 4440 + 2775 = 7215, 105 twips
    // before the second.
    for (const Sheet& s : {Sheet{form->view().adapters.recorderPanel->RecSheetStart(),
                                 "RecSheetStart",
                                 "Start Time",
                                 {4440, 960, 2775, 1455}},
                           Sheet{form->view().adapters.recorderPanel->RecSheetEnd(),
                                 "RecSheetEnd",
                                 "End Time",
                                 {7320, 960, 2775, 1455}}}) {
        EXPECT_EQ(s.sheet->objectName(), s.name);
        const QAbstractItemModel* rows = s.sheet->model();
        ASSERT_EQ(rows->columnCount(), 2);
        EXPECT_EQ(rows->headerData(0, Qt::Horizontal).toString(), s.time);
        EXPECT_EQ(rows->headerData(1, Qt::Horizontal).toString(), "Note");
        EXPECT_EQ(s.sheet->geometry(), twipsRect(s.place));
        // Both sheets have their headers but no rows until something is recorded or loaded.
        EXPECT_EQ(rows->rowCount(), 0);
    }

    auto* chord = control<QListWidget>("chord");
    EXPECT_EQ(chord->geometry(), twipsRect(4560, 5910, 7230, 885));
    EXPECT_EQ(chord->count(), 20);
}

// Samples five points on each control, so a cover panel that is too small or out of place shows up
// even when the middle of the control is covered.
TEST_F(MainWindowLayoutTest, InSimpleModeNoHiddenControlCanBeReached) {
    const QRect client = form->view().controls.client->rect();
    for (QWidget* widget : hiddenInSimpleMode()) {
        for (const QPoint& point : samplePoints(widget->geometry())) {
            // A point outside the client area hits no widget and would pass without proving
            // anything.
            if (!client.contains(point)) continue;
            EXPECT_FALSE(reaches(point, widget))
                << widget->objectName().toStdString() << " at " << point.x() << "," << point.y();
        }
    }
}

// The counterpart of the simple mode test: childAt() skips hidden widgets, so that test would also
// pass if the controls were never shown. Here the centre is enough to prove that nothing lies on
// top.
TEST_F(MainWindowLayoutTest, InAdvancedModeEveryControlCanBeReached) {
    form->view().controls.cmdSwitchMode->click();
    for (QWidget* widget : hiddenInSimpleMode()) {
        EXPECT_TRUE(reaches(widget->geometry().center(), widget)) << widget->objectName().toStdString();
    }
}

// Checks the stacking order itself and not single points, so it holds for the whole overlap of a
// control and a panel.
TEST_F(MainWindowLayoutTest, SimpleModeControlsLieInFrontOfTheCoverPanels) {
    std::vector<QWidget*> front{form->view().adapters.recorderPanel->cmdPlay(),
                                form->view().adapters.recorderPanel->cmdRecord(),
                                form->view().controls.Preset,
                                form->view().controls.cmdKeyboard,
                                form->view().controls.voices->ListView1(),
                                form->view().controls.StatusBar1};
    for (VoiceListIndex list : kVoiceLists) front.push_back(form->view().controls.voices->VoiceOption(list));
    for (int k = 0; k < 73; ++k) front.push_back(form->view().controls.keyboard->touch(k));
    // Qt keeps sibling widgets in stacking order, and raising one moves it to the end, so a higher
    // index lies further in front. indexOf() gives -1 for a widget that is not a direct child,
    // which fails the comparison below.
    const QObjectList order = form->view().controls.client->children();
    for (QWidget* widget : front) {
        for (int i = 0; i < 5; ++i) {
            // The order of two widgets that do not overlap has no visible effect, so such pairs
            // are skipped.
            if (!widget->geometry().intersects(form->view().controls.picHider[i]->geometry())) continue;
            EXPECT_GT(order.indexOf(widget), order.indexOf(form->view().controls.picHider[i]))
                << widget->objectName().toStdString() << " behind panel " << i;
        }
    }
    // Where the pan panel and the keys meet, a key takes the click.
    const QPoint onKey = form->view().controls.keyboard->touch(0)->geometry().center();
    EXPECT_TRUE(reaches(onKey, form->view().controls.keyboard->touch(0)));
}

TEST_F(MainWindowLayoutTest, AClickOnACoverPanelLeavesTheControlBeneathAlone) {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Clicks do arrive: a control that simple mode shows takes one.
    QPushButton* record = form->view().adapters.recorderPanel->cmdRecord();
    // The click goes to the native window and not to the button, so Qt picks the receiver by
    // position and a panel on top can intercept it. A click sent straight to a widget would bypass
    // the panels, and the test would prove nothing.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                      record->mapTo(form.get(), record->rect().center()));
    ASSERT_TRUE(record->isChecked());

    // Between the Preset toggle and the keys only the pedal panel lies over the chord list.
    QListWidget* chord = form->view().controls.chord;
    // The row has to be 0 at the start, since the last check takes any later row as proof that a
    // click arrived.
    ASSERT_EQ(chord->currentRow(), 0);
    // A rectangle without size serves to convert a single point from twips. It lies 6290 - 5910 =
    // 380 twips below the top of the list, so a click that gets through lands on a later row than
    // the first.
    const QPoint onChord = twipsRect(10500, 6290, 0, 0).topLeft();
    ASSERT_TRUE(chord->geometry().contains(onChord));
    // The click needs window coordinates, while the point is given in the client area, which need
    // not start at the window's corner.
    const QPoint inWindow = form->view().controls.client->mapTo(form.get(), onChord);
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_EQ(chord->currentRow(), 0);

    // The same click in advanced mode reaches the list: the panel was what stopped it.
    form->view().controls.cmdSwitchMode->click();
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, inWindow);
    EXPECT_GT(chord->currentRow(), 0);
}

// Each panel draws the picture unscaled from its own top-left corner, not the part beneath it.
TEST_F(MainWindowLayoutTest, CoverPanelsShowTheBackgroundFromTheirOwnCorner) {
    for (int i : {1, 2, 3, 4}) {  // panel 0 holds cmdSwitchMode
        CoverPanel* panel = form->view().controls.picHider[i];
        // Renders the panel into a picture without the window having to be shown. Both pictures
        // use the same 32-bit format, so only the drawing can make them differ.
        const QImage shown = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(panel->size(), QImage::Format_RGB32);
        QPainter painter(&expected);
        // The expected picture has the panel's size and starts at (0, 0), so the background is
        // painted from its own corner and cut off at the panel's edges.
        paintBackground(painter, expected.rect());
        // Drawing on the image has to be finished before it is compared.
        painter.end();
        EXPECT_EQ(shown, expected) << "panel " << i;
    }
}

}  // namespace
}  // namespace keyvora
