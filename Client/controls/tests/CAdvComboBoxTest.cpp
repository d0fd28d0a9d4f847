/*
 * Drives the combo box through its own methods, through window messages and through Qt mouse
 * events, and checks the results, the shown text and the order of the notification codes. Most
 * tests build a Fixture, which puts the box in place of a dialog item; its owner records the
 * codes, and a test clears that record before the step it looks at. What a box without an edit
 * part shows is also read by painting it into a recording device. List placement is checked as a
 * table of rectangles with no window open, and the adapter test runs the same steps over a
 * standard and an advanced box.
 */
#include "CAdvComboBox.h"

#include "CAdvComboDropWnd.h"
#include "CHintEdit.h"
#include "DlgItem.h"
#include "RecordingDC.h"
#include "SysMetrics.h"
#include "WindowStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Owner : QWidget, controls::ComboOwner
{
    std::vector<int> codes;
    void OnComboCommand(int controlId, int code, QWidget* /*combo*/) override
    {
        // Checked at every notification, so a code sent under another control id fails whichever
        // test caused it.
        EXPECT_EQ(controlId, 1162);
        codes.push_back(code);
    }
};

// A box in place of dialog item 1162 of an owner window.
struct Fixture
{
    Owner owner;
    CAdvComboBox* box = new CAdvComboBox;
    QWidget* other = nullptr;

    explicit Fixture(unsigned style, std::vector<std::string> items = {})
    {
        owner.resize(300, 200);
        auto* item = new QWidget(&owner);
        item->setGeometry(10, 10, 120, 22);
        controls::SetDlgCtrlID(item, 1162);
        other = new QWidget(&owner);
        other->setGeometry(200, 100, 50, 50);
        // The id and the geometry must be set on the placeholder before this call: the box is
        // created from the item with that id, and the 120 by 22 size is what the edit part's
        // expected rectangle is worked out from.
        EXPECT_TRUE(box->CreateFromDlgItem(1162, &owner, style));
        for (const auto& text : items)
        {
            // The first items go through AddString as well, so the sort and upper-case styles act
            // on them: "nsdq" given to an upper-case box is stored as "NSDQ".
            box->AddString(text);
        }
    }
    // Paints the box at its present size and returns the last text drawn, or an empty string when
    // the painting drew no text.
    std::string Painted()
    {
        RecordingDC dc(CRect(0, 0, box->width(), box->height()));
        box->Paint(dc);
        auto texts = dc.Of("text");
        return texts.empty() ? "" : texts.back().text;
    }
};

std::vector<std::string> Texts(const CAdvComboBox& box)
{
    std::vector<std::string> out;
    for (const auto& item : box.Items())
    {
        out.push_back(item.text);
    }
    return out;
}

} // namespace

TEST(AdvComboBox, ItemOperationsGiveTheStandardResults)
{
    Fixture sorted(CBS_DROPDOWNLIST | CBS_SORT, {"ABC"});
    // The result is not the place of the new item. "ab" goes in at 1, because 'A' sorts before 'a'
    // by bytes, but the answer is 0, since "ABC" begins with "ab" when case is ignored.
    EXPECT_EQ(sorted.box->AddString("ab"), 0) << "the first item beginning with the text";
    EXPECT_EQ(Texts(*sorted.box), (std::vector<std::string>{"ABC", "ab"})) << "byte order";
    // In sorted order "AAA" would come first; the result 2 shows that false puts it at the end
    // instead.
    EXPECT_EQ(sorted.box->AddStringEx("AAA", false), 2);

    Fixture f(CBS_DROPDOWNLIST, {"one", "two", "three"});
    EXPECT_EQ(f.box->SetCurSel(1), 1);
    EXPECT_EQ(f.box->InsertString(3, "four"), 3) << "at the count appends";
    // The list is now one, half, two, three, four, so the selected "two" has moved from 1 to 2.
    EXPECT_EQ(f.box->InsertString(1, "half"), 1);
    EXPECT_EQ(f.box->SelectionIndex(), 2) << "the selection moves with its item";
    EXPECT_EQ(f.box->InsertString(-1, "five"), 5);
    EXPECT_EQ(f.box->DeleteString(9), CB_ERR);
    // The result is the number of items left, which here happens to equal the deleted index.
    EXPECT_EQ(f.box->DeleteString(5), 5);
    EXPECT_EQ(f.box->GetLBText(2), "two");
    EXPECT_EQ(f.box->GetLBText(7), "");
    // One more than the three letters of "two". Code that sizes a buffer from this result must not
    // take it for the bare text length.
    EXPECT_EQ(f.box->GetLBTextLen(2), 4);
    EXPECT_EQ(f.box->GetLBTextLen(-1), CB_ERR);
    EXPECT_EQ(f.box->SetItemData(0, 42), 0);
    EXPECT_EQ(f.box->Items()[0].data, 42u);
    EXPECT_EQ(f.box->SetItemData(8, 1), CB_ERR);
    // The search includes the index it is given: from 3 it finds "three" at 3 itself, where a
    // search starting after 3 would not. From 5, the item count, it finds nothing and does not
    // wrap round to "two". -1 searches from the top.
    EXPECT_EQ(f.box->FindString(-1, "T"), 2);
    EXPECT_EQ(f.box->FindString(3, "T"), 3);
    EXPECT_EQ(f.box->FindString(5, "T"), CB_ERR);
    EXPECT_EQ(f.box->FindStringExact(0, "THREE"), 3);
    EXPECT_EQ(f.box->SelectString(-1, "FOUR"), 4);
    EXPECT_EQ(f.box->GetCurSel(), 4);
    char small[3];
    // The buffer's size counts the terminator, so three bytes hold two letters, and the result is
    // the number of letters copied.
    EXPECT_EQ(f.box->GetWindowText(small, sizeof small), 2);
    EXPECT_STREQ(small, "fo");
    EXPECT_EQ(f.box->SetCurSel(9), CB_ERR);
    EXPECT_EQ(f.box->SelectionIndex(), 4) << "a bad index changes nothing";

    Fixture upper(CBS_DROPDOWN | CBS_UPPERCASE, {"nsdq"});
    EXPECT_EQ(upper.box->GetLBText(0), "NSDQ");
}

TEST(AdvComboBox, ResetAndSelectionMessagesKeepOrClearTheIndex)
{
    Fixture f(CBS_DROPDOWNLIST, {"a", "b", "c"});
    f.box->SetCurSel(2);
    // The index stays at 2 while the list is empty, so nothing is shown until a third item
    // arrives; then "z", the new item 2, appears without any call to select it.
    f.box->ResetContent();
    EXPECT_EQ(f.box->ShownText(), "");
    for (const char* text : {"x", "y", "z"})
    {
        f.box->AddString(text);
    }
    EXPECT_EQ(f.Painted(), "z") << "ResetContent keeps the selection index";

    // Same refill as above, but the message sets the index back to none, so the new items leave
    // the box blank.
    f.box->SendMessage(CB_RESETCONTENT);
    for (const char* text : {"x", "y", "z"})
    {
        f.box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(text));
    }
    EXPECT_EQ(f.Painted(), "") << "the message clears it";
    EXPECT_EQ(f.box->SendMessage(CB_GETCOUNT), 3);

    f.box->SendMessage(CB_SETCURSEL, 1);
    EXPECT_EQ(f.box->SendMessage(CB_GETCURSEL), 1);
    // A search message without a match clears the selection, whereas SetCurSel with a bad index on
    // a filled box leaves it alone.
    f.box->SendMessage(CB_SELECTSTRING, static_cast<std::uintptr_t>(-1),
                       reinterpret_cast<std::intptr_t>("nothing"));
    EXPECT_EQ(f.box->SelectionIndex(), -1);
    EXPECT_EQ(f.box->ShownText(), "");
    EXPECT_EQ(f.box->SendMessage(CB_GETTOPINDEX), CB_ERR) << "list closed";

    Fixture empty(CBS_DROPDOWNLIST);
    // On an empty box the call reports an error and still stores the 1, so "q", the second item
    // added, shows up as selected.
    EXPECT_EQ(empty.box->SetCurSel(1), CB_ERR);
    empty.box->AddString("p");
    empty.box->AddString("q");
    EXPECT_EQ(empty.Painted(), "q") << "the index kept on an empty box shows once items arrive";
}

TEST(AdvComboBox, DropDownKindReadsItsEditPart)
{
    Fixture f(CBS_DROPDOWN, {"ARCA", "NSDQ"});
    CHintEdit* edit = f.box->EditPart();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(controls::GetDlgCtrlID(edit), 1162);
    // The edit part starts 2 in and 4 down, and leaves 20 pixels of width besides its margins: 120
    // - 20 - 4 gives 96, and 22 - 6 gives 16.
    EXPECT_EQ(edit->geometry(), QRect(2, 4, 120 - 20 - 4, 22 - 6));
    edit->setText("nsdq");
    // For this kind the current entry is looked up from the edit part's text, so typing alone
    // changes the answer, with no SetCurSel; the window text stays as typed.
    EXPECT_EQ(f.box->GetCurSel(), 1) << "typed text matches ignoring case";
    EXPECT_EQ(f.box->GetWindowText(), "nsdq");
    f.box->SetCurSel(0);
    EXPECT_EQ(edit->text(), "ARCA") << "choosing an entry shows it in the edit part";
    f.box->SetCurSel(-1);
    EXPECT_EQ(f.box->GetWindowText(), "");
    f.box->resize(200, 30);
    EXPECT_EQ(edit->geometry(), QRect(2, 4, 96, 16)) << "resizing leaves the edit part";

    // With this flag on, emptying the list takes the button away and the first item added brings
    // it back.
    f.box->m_bAutoHideButton = true;
    f.box->ResetContent();
    EXPECT_FALSE(f.box->IsButtonShown());
    f.box->AddString("EDGX");
    EXPECT_TRUE(f.box->IsButtonShown());
}

TEST(AdvComboBox, NotifiesInTheStandardOrder)
{
    Fixture f(CBS_DROPDOWNLIST, {"a", "b", "c"});
    f.box->ToggleList();
    ASSERT_TRUE(f.box->GetDroppedState());
    f.box->OnKeyDown(Qt::Key_Down);
    // The list opens with nothing selected, so the first Down goes to row 0 and the second to row
    // 1, the entry that Return then chooses.
    f.box->OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(f.box->SelectionIndex(), -1) << "the open list moves, the box waits for a choice";
    f.box->OnKeyDown(Qt::Key_Return);
    EXPECT_FALSE(f.box->GetDroppedState());
    EXPECT_EQ(f.box->SelectionIndex(), 1);
    // The change is reported last, after the list has closed, so an owner handling CBN_SELCHANGE
    // finds the list shut and the new selection in place.
    EXPECT_EQ(f.owner.codes,
              (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    f.owner.codes.clear();
    f.box->OnKeyDown(Qt::Key_F4);
    // Escape drops the choice: the codes hold CBN_SELENDCANCEL and no CBN_SELCHANGE. The second
    // Escape finds the list closed and adds no code.
    EXPECT_TRUE(f.box->OnKeyDown(Qt::Key_Escape));
    EXPECT_TRUE(f.box->OnKeyDown(Qt::Key_Escape)) << "consumed even when closed";
    EXPECT_EQ(f.owner.codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));

    f.owner.codes.clear();
    // With the list closed each Down chooses at once: the first goes from "b" to "c", the second
    // has nowhere to go.
    f.box->OnKeyDown(Qt::Key_Down);
    f.box->OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(f.box->ShownText(), "c");
    EXPECT_EQ(f.owner.codes, (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}))
        << "no change at the last item, no notification";

    f.owner.codes.clear();
    // Two turns of 60 make up one wheel notch of 120, so together they move one entry up, from "c"
    // to "b", and send one pair of codes.
    f.box->OnMouseWheel(60);
    f.box->OnMouseWheel(60);
    EXPECT_EQ(f.box->ShownText(), "b");
    EXPECT_EQ(f.owner.codes, (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE}));
}

TEST(AdvComboBox, TypeAheadCyclesALetterAndStartsOverAfterAPause)
{
    std::int64_t now = 100'000;
    // The clock belongs to the class, not to one box, and reads the local variable by reference,
    // which lets the test move time without waiting.
    CAdvComboBox::SetTypeAheadClock([&now] { return now; });
    Fixture f(CBS_DROPDOWNLIST, {"Apple", "Avocado", "banana", "apricot"});
    std::vector<std::string> shown;
    auto type = [&](char c) {
        EXPECT_TRUE(f.box->OnChar(c));
        shown.push_back(f.box->ShownText());
    };
    // Repeating the letter walks through the entries beginning with it, in any case: Apple,
    // Avocado, apricot, then Apple again.
    type('a');
    type('a');
    type('a');
    now += 500;
    type('a');
    now += 2000;
    type('b');
    now += 2000;
    // After the pause the search starts from the top: it finds Apple, though apricot is the next
    // match below banana. Without further pauses the letters add up: "ap" still fits Apple, and
    // "apr" moves on to apricot.
    type('a');
    type('p');
    type('r');
    EXPECT_EQ(shown, (std::vector<std::string>{"Apple", "Avocado", "apricot", "Apple", "banana",
                                               "Apple", "Apple", "apricot"}));
    EXPECT_EQ(f.owner.codes.back(), CBN_SELCHANGE);

    Fixture editable(CBS_DROPDOWN, {"x"});
    EXPECT_FALSE(editable.box->OnChar('x')) << "the edit part takes the typing";
    // Must happen before the test returns, or the class would keep a clock that refers to a
    // variable that no longer exists.
    CAdvComboBox::SetTypeAheadClock(nullptr);
}

TEST(AdvComboBox, ListClosesOnAPressOutsideAndChoosesOnRelease)
{
    Fixture f(CBS_DROPDOWNLIST, {"a", "b", "c"});
    f.owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.owner));
    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.box->GetDroppedState());
    CAdvComboDropWnd* drop = f.box->DropWindow();
    EXPECT_FALSE(drop->HasScrollBar());
    EXPECT_GE(drop->width(), f.box->width() - GetSystemMetrics(SM_CXVSCROLL));
    QPoint boxBottom = f.box->mapToGlobal(QPoint(0, f.box->height()));
    EXPECT_EQ(drop->geometry().topLeft(), boxBottom);

    QTest::mousePress(f.other, Qt::LeftButton, {}, QPoint(5, 5));
    // The list may close only when later events are handled, so this keeps the event loop running
    // until it has, for ten seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(!f.box->GetDroppedState(), 10000);
    EXPECT_EQ(f.owner.codes.back(), CBN_CLOSEUP);

    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.box->GetDroppedState());
    CPoint button = f.box->ButtonRect().CenterPoint();
    QTest::mousePress(f.box, Qt::LeftButton, {}, QPoint(button.x, button.y));
    QTRY_VERIFY_WITH_TIMEOUT(!f.box->GetDroppedState(), 10000);
    // If the press that closed the list were also taken as a press on the button, the list would
    // open again; handling the waiting events gives that a chance to show before the second check.
    QApplication::processEvents();
    EXPECT_FALSE(f.box->GetDroppedState()) << "a press on the box's own button only closes";

    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.box->GetDroppedState());
    CAdvComboListBox* list = f.box->DropWindow()->ListBox();
    QRect third = list->visualItemRect(list->item(2));
    // A move with no button held, so it is hovering alone that selects the row.
    QMouseEvent move(QEvent::MouseMove, third.center(),
                     list->viewport()->mapToGlobal(third.center()), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(list->viewport(), &move);
    EXPECT_EQ(list->GetCurSel(), 2) << "the entry under the pointer is selected";
    f.owner.codes.clear();
    // A release over the list is enough to choose; no press was sent to the list before it.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, third.center());
    QTRY_VERIFY_WITH_TIMEOUT(!f.box->GetDroppedState(), 10000);
    EXPECT_EQ(f.box->ShownText(), "c");
    EXPECT_EQ(f.owner.codes, (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST(AdvComboBox, SizeGripSizesTheOpenListFromItsCorner)
{
    // The test needs a list too long for the screen, so that it has a scroll bar; the assertion
    // below stops the test if eighty entries still fit.
    std::vector<std::string> items;
    for (int i = 0; i < 80; ++i)
        items.push_back("entry " + std::to_string(i));
    Fixture f(CBS_DROPDOWNLIST, items);
    f.owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.owner));
    QTest::mouseClick(f.box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(f.box->GetDroppedState());
    CAdvComboDropWnd* drop = f.box->DropWindow();
    ASSERT_TRUE(drop->HasScrollBar());
    QWidget* grip = drop->SizeGrip();
    const QSize square(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(grip->geometry(),
              QRect(QPoint(drop->width(), drop->height()) - QPoint(square.width(), square.height()),
                    square));

    // Takes screen positions because the grip moves with the corner it drags; the local position
    // is worked out afresh for each event.
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, grip->mapFromGlobal(global), global, Qt::LeftButton, buttons, {});
        QApplication::sendEvent(grip, &event);
    };
    const QSize before = drop->size();
    const QPoint start = grip->mapToGlobal(grip->rect().center());
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(40, -30), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(40, -30), Qt::NoButton);
    EXPECT_EQ(drop->size(), before + QSize(40, -30));
    EXPECT_EQ(drop->ListBox()->geometry(), drop->rect());
    EXPECT_EQ(grip->geometry().bottomRight(), drop->rect().bottomRight());
    EXPECT_TRUE(f.box->GetDroppedState()) << "a press on the grip does not close the list";

    // Never smaller than a scroll bar's width plus one.
    send(QEvent::MouseButtonPress, grip->mapToGlobal(grip->rect().center()), Qt::LeftButton);
    // This point lies above and left of the list, so following the pointer without a limit would
    // give a negative size.
    send(QEvent::MouseMove, drop->mapToGlobal(QPoint(-500, -500)), Qt::LeftButton);
    EXPECT_EQ(drop->size(), QSize(square.width() + 1, square.width() + 1));
}

namespace {

struct PlaceRow
{
    const char* name;
    CRect box;
    int count;
    // Pixels of the widest entry. The expected lists are 25 wider: 300 gives 325, and 90 gives
    // 115, which stands though the box is 120 wide. With 40 the sum of 65 is below the box less a
    // scroll bar, 103, and the list takes the full 120.
    int widest;
    CRect expected;
    bool scrollBar;
};

class DropPlacement : public ::testing::TestWithParam<PlaceRow>
{
};

} // namespace

// Items 16 pixels high on an 800 x 600 screen; scroll bars 17 pixels.
TEST_P(DropPlacement, FitsTheListToTheScreen)
{
    const PlaceRow& row = GetParam();
    // Starts as the opposite of the expected value, so a row passes only if Place really writes
    // the flag.
    bool scrollBar = !row.scrollBar;
    CRect placed =
        CAdvComboDropWnd::Place(row.box, 16, row.count, row.widest, CSize(800, 600), &scrollBar);
    EXPECT_EQ(placed, row.expected);
    EXPECT_EQ(scrollBar, row.scrollBar);
}

// Heights are 16 per entry plus 2: five entries give 82, so 122 to 204; none would give 2 and is
// raised to 17. Ten need 162, too much below a box ending at 522, so the list runs from 338 up to
// the box's top at 500. Forty need 642 and fit on neither side; cut below the box, the list ends
// at 580, 20 short of the screen. At the right, 200 + 25 makes 225, and the list moves left to
// 575.
INSTANTIATE_TEST_SUITE_P(
    Boxes, DropPlacement,
    ::testing::Values(PlaceRow{"AllFitBelow", CRect(100, 100, 220, 122), 5, 40,
                               CRect(100, 122, 220, 204), false},
                      PlaceRow{"TinyListTakesAScrollBarHeight", CRect(100, 100, 220, 122), 0, 0,
                               CRect(100, 122, 220, 139), false},
                      PlaceRow{"FitsAboveOnly", CRect(100, 500, 220, 522), 10, 40,
                               CRect(100, 338, 220, 500), false},
                      PlaceRow{"TooLongForEitherSideGoesWhereThereIsMoreRoom",
                               CRect(100, 500, 220, 522), 40, 40, CRect(100, 0, 220, 500), true},
                      PlaceRow{"TooLongNearTheTopIsCutBelow", CRect(100, 50, 220, 72), 40, 40,
                               CRect(100, 72, 220, 580), true},
                      PlaceRow{"WideEntriesWidenTheList", CRect(100, 100, 220, 122), 3, 300,
                               CRect(100, 122, 425, 172), false},
                      PlaceRow{"NarrowEntriesKeepAtLeastTheBoxLessAScrollBar",
                               CRect(100, 100, 220, 122), 3, 90, CRect(100, 122, 215, 172), false},
                      PlaceRow{"KeptOnTheScreenAtTheRight", CRect(700, 100, 790, 122), 3, 200,
                               CRect(575, 122, 800, 172), false},
                      PlaceRow{"CutToTheScreenWidth", CRect(10, 100, 90, 122), 3, 900,
                               CRect(0, 122, 800, 172), false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ComboAdapter, FillsStandardAndAdvancedBoxesAlike)
{
    QWidget parent;
    auto* standard = new QComboBox(&parent);
    Fixture f(CBS_DROPDOWNLIST);
    // The second argument tells the adapter which kind of box it holds, 0 for the standard and 1
    // for the advanced one.
    for (CComboAdapter adapter : {CComboAdapter(standard, 0), CComboAdapter(f.box, 1)})
    {
        adapter.ResetContent();
        EXPECT_EQ(adapter.AddString("ARCA"), 0);
        EXPECT_EQ(adapter.AddString("NSDQ"), 1);
        EXPECT_EQ(adapter.SelectString(-1, "nsdq"), 1);
        char text[16];
        EXPECT_EQ(adapter.GetWindowText(text, sizeof text), 4);
        EXPECT_STREQ(text, "NSDQ");
    }
    // The box is the same valid one as before; the kind 2 alone makes each call fail.
    CComboAdapter other(standard, 2);
    EXPECT_EQ(other.AddString("x"), CB_ERR);
    EXPECT_EQ(other.SelectString(-1, "x"), CB_ERR);
}
