/*
 * Puts a spin button in place of a dialog item and records the steps it reports to its parent.
 * Input comes partly as real Qt events and partly as direct calls to the handlers, with timer
 * expiries called by hand so that a hold of over a second takes no time. A press reports one step
 * and starts the delay timer, whose expiry hands over to the repeat timer, and the release stops
 * whichever is running. Hover and press are separate states, and painting shows both.
 */
#include "CSpinButton.h"

#include "DlgItem.h"
#include "RecordingDC.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Being both a widget and a SpinOwner is what lets the button report here; under a plain QWidget
// it sends nothing.
struct SpinParent : QWidget, controls::SpinOwner
{
    // Direction 1 is up, 0 is down and 2 is a right click.
    std::vector<std::pair<int, int>> steps; // direction, control id
    void OnSpin(int direction, int controlId) override { steps.emplace_back(direction, controlId); }
};

// A 20x21 spin button in place of item 1285 of its parent: h = 10, so rows 0-9 are the upper
// half, row 10 neither, rows 11-20 the lower half.
struct Fixture
{
    SpinParent parent;
    CSpinButton* spin = new CSpinButton;

    Fixture()
    {
        parent.resize(200, 100);
        auto* placeholder = new QWidget(&parent);
        // Position and id must be set before CreateFromDlgItem, because the button finds the item
        // by its id and takes over its rectangle.
        placeholder->setGeometry(50, 30, 20, 21);
        controls::SetDlgCtrlID(placeholder, 1285);
        EXPECT_EQ(spin->CreateFromDlgItem(1285, &parent), 1);
    }
    // Checks the control id of every step on the way, so the tests need to compare directions
    // only.
    std::vector<int> Directions() const
    {
        std::vector<int> out;
        for (auto [direction, id] : parent.steps)
        {
            EXPECT_EQ(id, 1285);
            out.push_back(direction);
        }
        return out;
    }
};

struct ClickRow
{
    const char* name;
    int y;
    // Empty for a row where a click must do nothing.
    std::vector<int> steps;
};

class SpinClick : public ::testing::TestWithParam<ClickRow>
{
};

} // namespace

TEST(SpinButton, TakesThePlaceOfTheDialogItem)
{
    Fixture f;
    EXPECT_EQ(controls::GetDlgItem(&f.parent, 1285), f.spin);
    EXPECT_EQ(f.spin->geometry(), QRect(50, 30, 20, 21));
    // No item has id 999, so the call reports 0 where success is 1.
    CSpinButton orphan;
    EXPECT_EQ(orphan.CreateFromDlgItem(999, &f.parent), 0) << "no such item";
}

TEST_P(SpinClick, StepsOncePerClickInAHalf)
{
    Fixture f;
    // Press and release together give one step. The release must also clear the press state and
    // stop the delay timer, or the button would go on stepping by itself.
    QTest::mouseClick(f.spin, Qt::LeftButton, {}, QPoint(10, GetParam().y));
    EXPECT_EQ(f.Directions(), GetParam().steps);
    EXPECT_EQ(f.spin->PressState(), 0);
    EXPECT_FALSE(f.spin->IsTimerRunning(CSpinButton::kTimerDelay));
}

// The rows lie at both ends and on either side of the dead middle row, where an error of one pixel
// in the halves would show.
INSTANTIATE_TEST_SUITE_P(Rows, SpinClick,
                         ::testing::Values(ClickRow{"TopRow", 0, {1}}, ClickRow{"Row9", 9, {1}},
                                           ClickRow{"MiddleRow", 10, {}},
                                           ClickRow{"Row11", 11, {0}},
                                           ClickRow{"BottomRow", 20, {0}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SpinButton, HoldingRepeatsAfterOneSecondEveryTwoHundredMilliseconds)
{
    Fixture f;
    // The first step comes with the press itself, before any timer. PressState is 1 during the
    // delay, 2 while repeating and 0 when released.
    f.spin->OnLButtonDown({10, 3});
    EXPECT_EQ(f.Directions(), std::vector<int>{1});
    EXPECT_EQ(f.spin->TimerInterval(CSpinButton::kTimerDelay), 1000);
    EXPECT_EQ(f.spin->PressState(), 1);

    f.spin->OnTimer(CSpinButton::kTimerDelay); // at 1,000 ms
    EXPECT_FALSE(f.spin->IsTimerRunning(CSpinButton::kTimerDelay));
    EXPECT_EQ(f.spin->TimerInterval(CSpinButton::kTimerRepeat), 200);
    EXPECT_EQ(f.spin->PressState(), 2);
    f.spin->OnTimer(CSpinButton::kTimerRepeat); // 1,200 ms
    f.spin->OnTimer(CSpinButton::kTimerRepeat); // 1,400 ms
    f.spin->OnLButtonUp();
    // Four steps: one from the press, one when the delay ends and two from the repeats. The
    // release adds none.
    EXPECT_EQ(f.Directions(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(f.spin->IsTimerRunning(CSpinButton::kTimerRepeat));
    EXPECT_EQ(f.spin->PressState(), 0);
}

TEST(SpinButton, DoubleClickStepsTwiceWithoutRepeating)
{
    Fixture f;
    // The second press of a double click arrives as the double-click event.
    QTest::mouseClick(f.spin, Qt::LeftButton, {}, QPoint(10, 15));
    // Handled as a second press, or fast clicking would lose every other step. Neither timer may
    // be left running afterwards.
    QTest::mouseDClick(f.spin, Qt::LeftButton, {}, QPoint(10, 15));
    EXPECT_EQ(f.Directions(), (std::vector<int>{0, 0}));
    EXPECT_FALSE(f.spin->IsTimerRunning(CSpinButton::kTimerDelay));
    EXPECT_FALSE(f.spin->IsTimerRunning(CSpinButton::kTimerRepeat));
}

TEST(SpinButton, RightButtonAndWheelStepOncePerMessage)
{
    Fixture f;
    // Row 10 belongs to neither half, yet a right click there counts: its direction 2 does not
    // depend on the half.
    QTest::mouseClick(f.spin, Qt::RightButton, {}, QPoint(10, 10));
    auto wheel = [&](QPointF at, int delta) {
        QWheelEvent event(at, f.spin->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.spin, &event);
    };
    // Only the sign of the delta matters: 240 is two notches but gives one step. The -120 steps
    // down although the pointer is over the upper half.
    wheel({5, 5}, 240);
    wheel({5, 5}, -120);
    // x = 25 lies beyond the 20-pixel width, so it adds nothing to the list.
    f.spin->OnMouseWheel({25, 5}, 120); // outside the button
    EXPECT_EQ(f.Directions(), (std::vector<int>{2, 1, 0}));
}

TEST(SpinButton, SendsNothingWithoutAnOwner)
{
    QWidget plain;
    auto* placeholder = new QWidget(&plain);
    controls::SetDlgCtrlID(placeholder, 7);
    auto* spin = new CSpinButton;
    ASSERT_EQ(spin->CreateFromDlgItem(7, &plain), 1);
    // With nobody to tell, the press is dropped entirely, so no timer starts that would repeat
    // into nothing.
    spin->OnLButtonDown({1, 1});
    EXPECT_EQ(spin->PressState(), 0);
    EXPECT_FALSE(spin->IsTimerRunning(CSpinButton::kTimerDelay));
}

// Guards the focus hand-back: the button used to borrow the focus while hovered and give it
// back to a remembered window that could be gone by then.
TEST(SpinButton, HoverLeavesTheKeyboardFocusWithTheEdit)
{
    Fixture f;
    auto* edit = new QLineEdit(&f.parent);
    f.parent.show();
    // Qt reports a focus widget only in the active window, so the parent is shown and activated
    // before the focus is set.
    QApplication::setActiveWindow(&f.parent);
    edit->setFocus();
    QTest::mouseMove(f.spin, QPoint(10, 3));
    EXPECT_EQ(f.spin->HoverPart(), CSpinButton::kUpper);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    EXPECT_EQ(edit->text(), "5");
    // The edit goes while the button is hovered; the moves that follow must work without it.
    delete edit;
    f.spin->OnMouseMove({10, 15});
    EXPECT_EQ(f.spin->HoverPart(), CSpinButton::kLower);
    f.spin->OnMouseLeave();
    EXPECT_EQ(f.spin->HoverPart(), CSpinButton::kNone);
}

TEST(SpinButton, PaintsHoverAndPressedLooksOnTheirHalves)
{
    Fixture f;
    // Hover on the lower half and press on the upper one, so a single painting shows both looks
    // and proves that they do not mix.
    f.spin->OnMouseMove({10, 15});
    f.spin->OnLButtonDown({10, 3});
    RecordingDC dc(CRect(0, 0, 20, 21));
    f.spin->Paint(dc);
    std::vector<DcRecord> fills = dc.Of("fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, CRect(0, 0, 20, 10));
    // For painting, the middle row belongs to the lower half, although a click on it does nothing.
    EXPECT_EQ(fills[1].rect, CRect(0, 10, 20, 21));
    EXPECT_EQ(fills[1].colour, RGB(255, 150, 150));
    std::vector<DcRecord> edges = dc.Of("3d");
    EXPECT_EQ(edges[0].colour, RGB(100, 100, 100)) << "the pressed upper half looks sunken";
    EXPECT_EQ(edges[1].colour, RGB(255, 255, 255));
    std::vector<DcRecord> lines = dc.Of("line");
    ASSERT_EQ(lines.size(), 6u);
    // The stroke starts at x = a and y = 10 - b = 8, and rises to the tip in the middle column, 20
    // / 2 = 10, at y = b.
    EXPECT_EQ(lines[0].from, CPoint(4, 8)); // up arrow: a = 4, b = 2
    EXPECT_EQ(lines[0].to, CPoint(10, 2));
    f.spin->OnLButtonUp();
}
