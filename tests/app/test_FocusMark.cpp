// SPDX-License-Identifier: GPL-3.0-or-later
// The focus mark as a sighted keyboard user sees it: on every control Tab reaches in each view mode, an
// outline at least 2 pixels wide that reaches 3:1 against the control and the background next to it, never
// after a mouse click, on the keyboard group's focused key, and nothing else on the window moving.

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>

#include "app/AccessLayout.h"
#include "app/ClientArea.h"
#include "support/MainWindowFixture.h"
#include "support/ScrollBarParts.h"
#include "ui/look/Theme.h"
#include "ui/performance/KeyboardGroup.h"
#include "ui/performance/OnScreenKeyboard.h"
#include "ui/recorder/RecorderPanel.h"
#include "ui/sound/SoundPanel.h"
#include "ui/voices/VoiceBrowserPanel.h"

namespace keyvora {
namespace {

using testing::ShownMainWindowTest;

// WCAG 2.2: the contrast ratio of two colours from their relative luminance.
double luminance(QColor colour) {
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double contrast(QColor a, QColor b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A pixel the mark changed: more than colour noise apart in some channel.
bool changed(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
           std::abs(qBlue(a) - qBlue(b)) > 16;
}

constexpr double kContrast = 3.0;  // WCAG 2.2 "Focus Appearance"
constexpr int kMinWidth = 2;       // pixels
constexpr int kMargin = 4;         // grabbed around a control
constexpr int kCornerSkip = 4;     // rounded corners are left out of the sides
constexpr int kDeepest = 3;        // the mark starts on the control's edge or within its frame

/// The same place grabbed with the focus mark (`marked`) and without (`plain`); `control` is the control's
/// rectangle in the pictures. Reads every line across each side of the control, from the pixel before it
/// inwards. The mark on a line is the run of changed pixels that starts within kDeepest pixels of the edge,
/// with the pixels next to it that already had its colour (a light letter under the light band). Each run
/// must be at least kMinWidth pixels wide, and reach kContrast against the pixel outside it (the background
/// next to the mark) and against the pixel inside it (the control). A two-colour mark reaches it with either
/// colour: one of two colours far enough apart always does, whatever the colour beside it (a caption's
/// letters, a checked toggle, a group's frame line). Returns the failures, empty when the mark is whole.
QStringList markFaults(const QImage& marked, const QImage& plain, const QRect& control) {
    QStringList faults;
    if (marked.size() != plain.size()) return {"the pictures differ in size"};
    struct Side {
        const char* name;
        QPoint first, along, inward;
        int length;
    };
    const QRect c = control;
    const Side sides[] = {
        {"top", {c.left(), c.top() - 1}, {1, 0}, {0, 1}, c.width()},
        {"bottom", {c.left(), c.bottom() + 1}, {1, 0}, {0, -1}, c.width()},
        {"left", {c.left() - 1, c.top()}, {0, 1}, {1, 0}, c.height()},
        {"right", {c.right() + 1, c.top()}, {0, 1}, {-1, 0}, c.height()},
    };
    for (const Side& side : sides) {
        for (int s = kCornerSkip; s < side.length - kCornerSkip; ++s) {
            if (faults.size() > 8) return faults;
            const QPoint outside = side.first + side.along * s;
            const auto where = QString("%1 side at %2").arg(side.name).arg(s);
            if (!marked.rect().contains(outside)) {
                faults << where + ": no pixel outside the control";
                continue;
            }
            // The k-th pixel of the line, 0 being the one outside the control.
            const auto shown = [&](int k) { return marked.pixel(outside + side.inward * k); };
            const auto isChanged = [&](int k) {
                return changed(shown(k), plain.pixel(outside + side.inward * k));
            };
            const auto within = [&](int k) { return c.contains(outside + side.inward * k); };
            int start = 1;
            while (start <= kDeepest && !isChanged(start)) ++start;
            if (start > kDeepest) {
                faults << where + ": no mark";
                continue;
            }
            int end = start;
            while (within(end) && isChanged(end)) ++end;
            while (start > 1 && !changed(shown(start - 1), shown(start))) --start;
            while (within(end) && !changed(shown(end), shown(end - 1))) ++end;
            if (end - start < kMinWidth) faults << where + QString(": %1 pixel wide").arg(end - start);
            double againstBackground = 0;
            double againstControl = 0;
            for (int k = start; k < end; ++k) {
                againstBackground = std::max(againstBackground, contrast(shown(k), shown(start - 1)));
                againstControl = std::max(againstControl, contrast(shown(k), shown(end)));
            }
            if (againstBackground < kContrast) {
                faults << where + QString(": %1:1 against the background").arg(againstBackground, 0, 'f', 2);
            }
            if (againstControl < kContrast) {
                faults << where + QString(": %1:1 against the control").arg(againstControl, 0, 'f', 2);
            }
        }
    }
    return faults;
}

::testing::AssertionResult wholeMark(const QImage& marked, const QImage& plain, const QRect& control) {
    const QStringList faults = markFaults(marked, plain, control);
    if (faults.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join("; ").toStdString();
}

/// Pixels of the pictures that differ outside `control` (and outside `next`, the control the focus went
/// to, which shows its own mark): a mark there would cover something else.
int changedOutside(const QImage& marked, const QImage& plain, const QRect& control, const QRect& next = {}) {
    int count = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (!control.contains(x, y) && !next.contains(x, y) &&
                changed(marked.pixel(x, y), plain.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

bool samePicture(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class FocusMarkTest : public ShownMainWindowTest {
  protected:
    // The program's style, as main() sets it.
    static void SetUpTestSuite() { QApplication::setStyle(createAppStyle()); }

    static QWidget* focus() { return QApplication::focusWidget(); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(focus() != nullptr ? focus() : QApplication::activeWindow(), key, modifiers);
    }
    static void tab() { press(Qt::Key_Tab); }
    static void backTab() { press(Qt::Key_Backtab, Qt::ShiftModifier); }
    KeyboardGroup* group() const { return form->view().controls.access->keyboardGroup(); }

    /// A control's rectangle and kMargin pixels around it, in its parent.
    static QRect aroundArea(QWidget* control) {
        return control->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin) &
               control->parentWidget()->rect();
    }
    /// A control and kMargin pixels around it, as its parent shows them.
    static QImage around(QWidget* control) {
        return control->parentWidget()
            ->grab(aroundArea(control))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    /// Where the control shows in around(control): its rectangle, less a band along an edge that a control
    /// stacked over it covers (in advanced mode the computer-keyboard button stands over the voice list's
    /// foot).
    static QRect inAround(QWidget* control) {
        QRect shown = control->geometry();
        const QObjectList& stack = control->parentWidget()->children();
        for (qsizetype i = stack.indexOf(control) + 1; i < stack.size(); ++i) {
            auto* over = qobject_cast<QWidget*>(stack.at(i));
            if (over == nullptr || !over->isVisible()) continue;
            const QRect covered = over->geometry() & shown;
            if (covered.isEmpty()) continue;
            // Cut along the edge the cover reaches that keeps the most of the control.
            QList<QRect> cuts;
            if (covered.top() == shown.top()) cuts << shown.adjusted(0, covered.height(), 0, 0);
            if (covered.bottom() == shown.bottom()) cuts << shown.adjusted(0, 0, 0, -covered.height());
            if (covered.left() == shown.left()) cuts << shown.adjusted(covered.width(), 0, 0, 0);
            if (covered.right() == shown.right()) cuts << shown.adjusted(0, 0, -covered.width(), 0);
            const auto area = [](const QRect& r) { return r.isEmpty() ? 0 : r.width() * r.height(); };
            if (!cuts.isEmpty()) {
                shown = *std::max_element(cuts.begin(), cuts.end(),
                                          [&](const QRect& a, const QRect& b) { return area(a) < area(b); });
            }
        }
        return shown.translated(-aroundArea(control).topLeft());
    }
    static QImage keyPicture(QWidget* key) {
        return key->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// With the focus on `control` from the keyboard: grabs it, presses Tab and grabs it again. The two
    /// pictures differ by a whole mark on the control's edge and nowhere else.
    void expectMarkTakenAwayByTab(QWidget* control) {
        if (control == group()) {
            // The focused key carries the mark; Tab takes it away.
            QWidget* key = form->view().controls.keyboard->touch(group()->currentKey());
            const QImage marked = keyPicture(key);
            tab();
            const QImage plain = keyPicture(key);
            EXPECT_TRUE(wholeMark(marked, plain, QRect(QPoint(2, 2), key->size() - QSize(4, 4))));
        } else {
            const QImage marked = around(control);
            tab();
            const QImage plain = around(control);
            EXPECT_FALSE(samePicture(marked, plain));
            EXPECT_TRUE(wholeMark(marked, plain, inAround(control)));
            // The control the focus went to, where it stands in the same picture.
            QRect next;
            if (focus() != nullptr && focus()->parentWidget() == control->parentWidget())
                next = focus()->geometry().translated(-aroundArea(control).topLeft());
            EXPECT_EQ(changedOutside(marked, plain, inAround(control), next), 0);
        }
    }

    /// Every control of the window that Tab can reach in the current mode, found from the widgets.
    QList<QWidget*> reachable() const {
        QList<QWidget*> found;
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            // Of a group of options, Tab reaches the one chosen; the arrows reach the others.
            const auto* option = qobject_cast<QRadioButton*>(widget);
            if (option != nullptr && option->autoExclusive() && !option->isChecked()) continue;
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled() &&
                !widget->isWindow() && widget->window() == form.get() &&
                widget->metaObject()->className() != QString("QMenuBar"))
                found.append(widget);
        }
        return found;
    }
};

TEST_F(FocusMarkTest, EveryControlTabReachesShowsAWideContrastingMarkOnItsOwnEdgeInEachMode) {
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced ? "advanced" : "simple");
        if (advanced) toAdvanced();
        const QList<QWidget*> expected = reachable();
        ASSERT_GE(expected.size(), advanced ? 40 : 8);
        form->setFocus();
        tab();
        QWidget* first = focus();
        std::map<QWidget*, int> visited;
        for (int press = 0; press < 3 * expected.size(); ++press) {
            QWidget* control = focus();
            ASSERT_NE(control, nullptr);
            ++visited[control];
            SCOPED_TRACE(control->objectName().toStdString());
            const QRect geometry = control->geometry();
            expectMarkTakenAwayByTab(control);
            EXPECT_EQ(control->geometry(), geometry);
            if (focus() == first) break;
        }
        EXPECT_EQ(focus(), first) << "the Tab chain comes round";
        for (QWidget* control : expected)
            EXPECT_EQ(visited[control], 1) << control->objectName().toStdString();
        EXPECT_EQ(static_cast<qsizetype>(visited.size()), expected.size());

        // The voice lists' other options, which the arrows reach from the chosen one.
        auto* ins = form->view().controls.voices->VoiceOption(VoiceListIndex::Ins);
        QTest::mouseClick(ins, Qt::LeftButton);
        ins->setFocus();
        for (const char* name : {"VoiceOption(3)", "VoiceOption(1)", "VoiceOption(2)"}) {
            SCOPED_TRACE(name);
            press(Qt::Key_Right);
            QWidget* option = focus();
            ASSERT_EQ(option, control<QWidget>(name));
            expectMarkTakenAwayByTab(option);
            option->setFocus();
        }
    }
}

TEST_F(FocusMarkTest, FortyTabsFromTheStartEachMoveTheMarkAndChangeNoPlaceOrCaption) {
    toAdvanced();
    // The window and every control on it: the client area's and the cover panels' children.
    QList<QWidget*> controls{form.get()};
    const QList<QWidget*> surfaces{form->view().controls.client,      form->view().controls.picHider[0],
                                   form->view().controls.picHider[1], form->view().controls.picHider[2],
                                   form->view().controls.picHider[3], form->view().controls.picHider[4]};
    for (QWidget* surface : surfaces) {
        controls += surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    }
    std::map<QObject*, std::pair<QRect, QString>> before;
    for (QWidget* widget : controls) {
        const QVariant text = widget->property("text");
        before[widget] = {widget->geometry(), text.isValid() ? text.toString() : QString()};
    }
    QImage last = form->grab().toImage();
    int moved = 0;
    for (int press = 1; press <= 40; ++press) {
        tab();
        const QImage now = form->grab().toImage();
        const bool differs = !samePicture(now, last);
        moved += differs ? 1 : 0;
        EXPECT_TRUE(differs) << "Tab " << press << " changed nothing on "
                             << focus()->objectName().toStdString();
        last = now;
    }
    EXPECT_EQ(moved, 40);
    for (const auto& [widget, place] : before) {
        auto* w = static_cast<QWidget*>(widget);
        EXPECT_EQ(w->geometry(), place.first) << w->objectName().toStdString();
        const QVariant text = w->property("text");
        EXPECT_EQ(text.isValid() ? text.toString() : QString(), place.second)
            << w->objectName().toStdString();
    }
}

TEST_F(FocusMarkTest, AClickOnASliderLeavesNoMarkAndTabToItThenShowsOne) {
    toAdvanced();
    auto* slider = control<QScrollBar>("Panpot");
    // On the thumb, which a click does not move; the first click shows the value in the caption.
    const auto clickThumb = [slider] {
        QTest::mouseClick(slider, Qt::LeftButton, {},
                          test::scrollBarPartCentre(slider, QStyle::SC_ScrollBarSlider));
    };
    clickThumb();
    const QImage plain = around(slider);
    clickThumb();
    EXPECT_NE(focus(), slider) << "a click leaves the focus where it was";
    EXPECT_TRUE(samePicture(around(slider), plain));

    // Tab from the control before it in the chain.
    form->view().controls.voices->VoiceOption(VoiceListIndex::Ins)->setFocus();
    tab();
    ASSERT_EQ(focus(), slider);
    const QImage marked = around(slider);
    EXPECT_TRUE(wholeMark(marked, plain, inAround(slider)));
    EXPECT_EQ(changedOutside(marked, plain, inAround(slider)), 0);

    clickThumb();
    EXPECT_EQ(focus(), slider);
    EXPECT_TRUE(samePicture(around(slider), plain)) << "a click takes the mark away";
}

TEST_F(FocusMarkTest, TheFocusHandedToTheChordListShowsTheMarkAfterKeysOnlyAndOnlyInAdvancedMode) {
    struct Case {
        const char* what;
        bool advanced;
        bool byKeyboard;
        bool marked;
    };
    const Case cases[] = {
        {"simple mode, a key on a voice option", false, true, false},
        {"advanced mode, a click on a voice option", true, false, false},
        {"advanced mode, a key on a voice option", true, true, true},
    };
    auto* chord = form->view().controls.chord;
    auto* ins = form->view().controls.voices->VoiceOption(VoiceListIndex::Ins);
    auto* fx = form->view().controls.voices->VoiceOption(VoiceListIndex::Fx);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.advanced && form->view().controls.cmdSwitchMode->isVisible()) toAdvanced();
        QTest::mouseClick(ins, Qt::LeftButton);
        form->setFocus();
        // The chord list itself, whether or not a cover panel stands over it.
        const QImage plain = chord->grab().toImage();
        const QImage plainAround = around(chord);
        if (c.byKeyboard) {
            // Space chooses the option in focus, which hands the focus on.
            fx->setFocus();
            press(Qt::Key_Space);
        } else {
            QTest::mouseClick(fx, Qt::LeftButton);
        }
        ASSERT_EQ(focus(), chord);
        EXPECT_EQ(!samePicture(chord->grab().toImage(), plain), c.marked);
        if (c.marked) {
            EXPECT_TRUE(wholeMark(around(chord), plainAround, inAround(chord)));
        }
    }
}

struct KeyMove {
    int from;
    bool fromBlack;
};

TEST_F(FocusMarkTest, RightMovesTheMarkToTheNextKeyAndAKeyHeldBySpaceShowsPressedUnderIt) {
    const KeyMove moves[] = {{48, false}, {49, true}};  // C to C#, C# to D
    for (const KeyMove& move : moves) {
        SCOPED_TRACE(move.from);
        QWidget* from = form->view().controls.keyboard->touch(move.from);
        QWidget* next = form->view().controls.keyboard->touch(move.from + 1);
        form->view().adapters.recorderPanel->cmdPlay()->setFocus();
        const QImage fromPlain = keyPicture(from);
        const QImage nextPlain = keyPicture(next);
        tab();
        ASSERT_EQ(focus(), group());
        group()->setCurrentKey(move.from);
        // The outline stands inside the key's face, two pixels in from its edge.
        const QRect fromFace(QPoint(2, 2), from->size() - QSize(4, 4));
        const QRect nextFace(QPoint(2, 2), next->size() - QSize(4, 4));
        EXPECT_TRUE(wholeMark(keyPicture(from), fromPlain, fromFace));
        EXPECT_TRUE(samePicture(keyPicture(next), nextPlain));

        press(Qt::Key_Right);
        EXPECT_TRUE(samePicture(keyPicture(from), fromPlain));
        EXPECT_TRUE(wholeMark(keyPicture(next), nextPlain, nextFace));

        // Held by Space: the pressed face, with the mark still reaching 3:1 against it on both sides.
        QTest::keyPress(group(), Qt::Key_Space);
        const QImage held = keyPicture(next);

        const int y = held.height() * 3 / 4;
        EXPECT_NE(QColor(held.pixel(held.width() / 2, y - 8)),
                  QColor(nextPlain.pixel(nextPlain.width() / 2, y - 8)));
        EXPECT_GE(contrast(held.pixel(2, y), held.pixel(1, y)), kContrast);
        EXPECT_GE(contrast(held.pixel(3, y), held.pixel(4, y)), kContrast);
        QTest::keyRelease(group(), Qt::Key_Space);
        EXPECT_FALSE(form->view().controls.keyboard->isDown(move.from + 1));
    }
}

}  // namespace
}  // namespace keyvora
