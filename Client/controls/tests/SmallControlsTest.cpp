/*
 * Tests a set of small dialog controls: resize layout, hint edit, input box, colour swatch, font
 * sample and text popup. Controls that replace a dialog item are created over a placeholder
 * carrying its id. Modal dialogs are answered by scripted prompts, whose callback works on the
 * dialog before the given result is returned, so each answer must be queued before the click or
 * DoModal call that uses it. Painting is checked through a recording device, or on screen where
 * the repainted area matters.
 */
#include "CColorSwatch.h"
#include "CFontSample.h"
#include "CHintEdit.h"
#include "CInputBox.h"
#include "CResizeLayout.h"
#include "CTextPopupDlg.h"
#include "DlgItem.h"
#include "QtGdi.h"
#include "RecordingDC.h"
#include "ScreenTesting.h"
#include "ScriptedPrompts.h"
#include "SysColors.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

CRect Geometry(const QWidget* w)
{
    return platform::FromQRect(w->geometry());
}

QWidget* Item(QWidget* parent, int id, int x, int y, int w, int h)
{
    auto* item = new QWidget(parent);
    item->setGeometry(x, y, w, h);
    controls::SetDlgCtrlID(item, id);
    return item;
}

// The pointer must have been made from a QDialog, since a void pointer can only be cast back to
// the type it came from. Gives null when the item is not a T.
template <class T> T* DialogChild(void* dialog, int id)
{
    return qobject_cast<T*>(controls::GetDlgItem(static_cast<QDialog*>(dialog), id));
}

// One window size and the rectangle expected at it. Anchors 1 | 2 move the control with the lower
// right corner, 4 | 8 stretch it.
struct LayoutRow
{
    const char* name;
    unsigned anchors;
    bool freeResize;
    int width;
    int height;
    CRect expected;
};

class ResizeLayoutRows : public ::testing::TestWithParam<LayoutRow>
{
};

} // namespace

// A 100x80 control at (10, 20) in a 200x150 window.
TEST_P(ResizeLayoutRows, ComputesFromTheFirstPlacement)
{
    QWidget window;
    window.resize(200, 150);
    QWidget* child = Item(&window, 1000, 10, 20, 100, 80);
    CResizeLayout layout;
    layout.AttachWindow(&window);
    layout.SetFreeResize(GetParam().freeResize);
    ASSERT_EQ(layout.AddControlById(1000, GetParam().anchors), 1);
    // An id with no control behind it is reported as 0 and adds nothing.
    EXPECT_EQ(layout.AddControlById(999, 0), 0);
    window.resize(260, 190);
    layout.Reposition(); // an intermediate size must not accumulate
    window.resize(GetParam().width, GetParam().height);
    layout.Reposition();
    EXPECT_EQ(Geometry(child), GetParam().expected);
}

// Sizes are measured against the first 200x150. At 250x180 the window has grown by 50 and 30, so a
// stretched control ends at 160, 130 instead of 110, 100. At 150x100 it loses 50 each way, to 60,
// 50, but only with free resize; otherwise it keeps its first size.
INSTANTIATE_TEST_SUITE_P(
    Anchors, ResizeLayoutRows,
    ::testing::Values(LayoutRow{"StretchBothGrows", 4 | 8, false, 250, 180,
                                CRect(10, 20, 160, 130)},
                      LayoutRow{"StretchBothKeepsItsFirstSizeBelowTheReference", 4 | 8, false, 150,
                                100, CRect(10, 20, 110, 100)},
                      LayoutRow{"FreeResizeShrinks", 4 | 8, true, 150, 100, CRect(10, 20, 60, 50)},
                      LayoutRow{"MoveKeepsTheDistanceToTheCorner", 1 | 2, false, 250, 180,
                                CRect(60, 50, 160, 130)},
                      LayoutRow{"NoAnchorsStays", 0, false, 250, 180, CRect(10, 20, 110, 100)}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResizeLayout, ForgetsControlsThatAreGone)
{
    QWidget window;
    window.resize(100, 100);
    CResizeLayout layout;
    layout.Attach(&window, 100, 100);
    layout.AddControl(Item(&window, 1, 0, 0, 10, 10), 4);
    // The layout must notice that the control is gone, or the next Reposition would touch a
    // deleted widget.
    delete controls::GetDlgItem(&window, 1);
    window.resize(120, 100);
    layout.Reposition();
    EXPECT_EQ(layout.AddControl(nullptr, 4), 0);
}

TEST(HintEdit, ShowsTheHintOnlyWhileEmpty)
{
    QWidget dialog;
    // The line edits before and after the placeholder show whether the new control takes over its
    // place in the tab order.
    QWidget* first = new QLineEdit(&dialog);
    Item(&dialog, 1160, 5, 5, 80, 20);
    QWidget* last = new QLineEdit(&dialog);
    auto* edit = new CHintEdit;
    ASSERT_EQ(edit->CreateFromDlgItem(1160, &dialog), 1);
    EXPECT_EQ(edit->geometry(), QRect(5, 5, 80, 20));
    EXPECT_EQ(first->nextInFocusChain(), edit) << "tab order kept";
    EXPECT_EQ(edit->nextInFocusChain(), last);
    edit->SetHintText("Shares");

    RecordingDC dc(CRect(0, 0, 80, 20));
    edit->PaintHint(dc);
    const DcRecord* hint = dc.FindText("Shares");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->colour, RGB(200, 200, 200));

    edit->setText("1");
    // Drops the hint recorded earlier, so an empty list proves that nothing was drawn this time.
    dc.Clear();
    edit->PaintHint(dc);
    EXPECT_TRUE(dc.Records().empty());
    QTest::keyClick(edit, Qt::Key_Backspace);
    edit->PaintHint(dc);
    EXPECT_NE(dc.FindText("Shares"), nullptr);
}

TEST(InputBox, OkReturnsTheTypedText)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    // The callback runs while DoModal is waiting, so it sees the dialog filled in, and what it
    // types is what OK reads back.
    prompts.AnswerModal(IDOK, [](void* dialog) {
        auto* edit = DialogChild<QLineEdit>(dialog, CInputBox::kEditId);
        EXPECT_EQ(edit->text(), "default");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(DialogChild<QLabel>(dialog, CInputBox::kPromptId)->text(), "Command:");
        EXPECT_EQ(DialogChild<QWidget>(dialog, 1)->geometry(), QRect(188, 62, 70, 23));
        edit->setText("BUY IBM");
    });
    CInputBox box;
    EXPECT_EQ(box.DoModal(nullptr, "OMCmd", "Command:", "default", true), 1);
    EXPECT_EQ(box.GetResult(), "BUY IBM");
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"OMCmd"});

    char buffer[4];
    // Four bytes hold three characters and the terminator. A size of 1 leaves room for the
    // terminator alone.
    box.GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "BUY");
    box.GetText(buffer, 1);
    EXPECT_STREQ(buffer, "");
}

TEST(InputBox, CancelKeepsTheTextAndChoicesStartEmpty)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        // With choices set, the same id belongs to an editable combo box instead of a line edit.
        auto* combo = DialogChild<QComboBox>(dialog, CInputBox::kEditId);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), "") << "the default text is not used";
        combo->setEditText("Basket 3");
    });
    const char* choices[] = {"Basket 1", "Basket 2"};
    CInputBox box;
    box.SetChoices(2, choices);
    EXPECT_EQ(box.DoModal(nullptr, "Basket", "Name:", "ignored", false), 2);
    // The text typed before cancelling is still returned, so a caller has to look at DoModal's
    // result, 2 here, to tell cancel from OK.
    EXPECT_EQ(box.GetResult(), "Basket 3");
}

TEST(InputBox, EscapeCancelsARealDialog)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    // Run the dialog's own loop: type, then Escape.
    prompts.AnswerModal(IDCANCEL, [](void* dialog) {
        auto* box = static_cast<QDialog*>(dialog);
        auto* edit = DialogChild<QLineEdit>(dialog, CInputBox::kEditId);
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(box, Qt::Key_Escape);
        // The dialog must have rejected itself on Escape; the scripted IDCANCEL alone would not
        // prove that.
        EXPECT_EQ(box->result(), QDialog::Rejected);
    });
    CInputBox box;
    EXPECT_EQ(box.DoModal(nullptr, "T", "P", "", false), 2);
    EXPECT_EQ(box.GetResult(), "abc");
}

TEST(ColorSwatch, ClickTakesThePickedColourOnlyOnOk)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    QWidget dialog;
    Item(&dialog, 1400, 0, 0, 30, 20);
    auto* swatch = new CColorSwatch;
    ASSERT_EQ(swatch->CreateFromDlgItem(1400, &dialog), 1);
    swatch->SetColor(RGB(1, 2, 3));

    // Cancel comes first, so the old colour is still there to be compared.
    prompts.AnswerModal(IDCANCEL);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->GetColor(), RGB(1, 2, 3));
    prompts.AnswerModal(IDOK, [](void* d) {
        qobject_cast<QColorDialog*>(static_cast<QDialog*>(d))->setCurrentColor(QColor(10, 20, 30));
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_EQ(swatch->GetColor(), RGB(10, 20, 30));

    RecordingDC dc(CRect(0, 0, 30, 20));
    swatch->Paint(dc);
    // Colours are dumped as blue, green, red: 10, 20, 30 is 0A, 14, 1E and reads #1E140A.
    EXPECT_EQ(dc.Dump(), "fill 0,0,30,20 #1E140A\nframe 0,0,30,20 #000000\n");
}

TEST(FontSample, FontPickerWritesTheDescriptionAndTextColour)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    QWidget dialog;
    auto* label = new QLabel("123456 ABCDEF", &dialog);
    controls::SetDlgCtrlID(label, 1245);
    auto* sample = new CFontSample;
    // The sample takes over the label's text along with its place, as the drawn text checked below
    // shows.
    ASSERT_EQ(sample->CreateFromDlgItem(1245, &dialog), 1);
    sample->resize(120, 20);
    sample->SetFontDesc("Arial,-11,0,400,0,0,0");
    sample->SetTextColor(RGB(0, 0, 255));
    sample->SetMode(1);

    // Filled inside the callback and compared after the dialog is gone, so it must live outside
    // it.
    LOGFONT picked;
    prompts.AnswerModal(IDOK, [&picked](void* d) {
        // Goes back through QDialog first, the type the void pointer was made from, and then down
        // to the picker.
        auto* picker = static_cast<FontPickDialog*>(static_cast<QDialog*>(d));
        EXPECT_EQ(picker->Colour(), RGB(0, 0, 255));
        QFont larger = picker->Fonts()->currentFont();
        larger.setPointSize(16);
        picker->Fonts()->setCurrentFont(larger);
        picker->SetColour(RGB(255, 0, 0));
        picked = platform::FromQFont(picker->SelectedFont());
    });
    sample->OnClicked();
    char desc[50];
    ASSERT_EQ(sample->GetFontDesc(desc, sizeof desc), 1);
    // Name, height, a zero and weight are compared as a prefix; the fields after them are left
    // open. The height comes from the picker because it depends on how points turn into pixels on
    // the screen in use.
    std::string expected = std::string(picked.lfFaceName) + "," + std::to_string(picked.lfHeight) +
                           ",0," + std::to_string(picked.lfWeight) + ",";
    EXPECT_EQ(std::string(desc).substr(0, expected.size()), expected);
    EXPECT_NE(picked.lfHeight, -11);
    EXPECT_EQ(sample->GetTextColor(), RGB(255, 0, 0));

    RecordingDC dc(CRect(0, 0, 120, 20));
    sample->Paint(dc);
    const DcRecord* text = dc.FindText("123456 ABCDEF");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontHeight, picked.lfHeight);
    EXPECT_EQ(text->colour, RGB(255, 0, 0));

    // A cancelled picker must not undo the colour taken by the earlier OK.
    prompts.AnswerModal(IDCANCEL);
    sample->OnClicked();
    EXPECT_EQ(sample->GetTextColor(), RGB(255, 0, 0));
}

TEST(FontSample, ColourModePicksTheBackground)
{
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts scope(prompts);
    CFontSample sample;
    EXPECT_EQ(sample.GetBkColor(), GetSysColor(COLOR_BTNFACE));
    sample.OnClicked(); // mode 0 opens nothing
    EXPECT_TRUE(prompts.Records().empty());
    // Mode 2 opens the colour dialog for the background, where mode 1 opened the font picker.
    sample.SetMode(2);
    sample.SetBkColor(RGB(9, 9, 9));
    prompts.AnswerModal(IDOK, [](void* d) {
        auto* colours = qobject_cast<QColorDialog*>(static_cast<QDialog*>(d));
        EXPECT_EQ(colours->currentColor(), QColor(9, 9, 9)) << "preset with the background";
        colours->setCurrentColor(QColor(0, 128, 0));
    });
    sample.OnClicked();
    EXPECT_EQ(sample.GetBkColor(), RGB(0, 128, 0));
}

// A text change and whether it may repaint only part of the sample.
struct SampleTextCase
{
    const char* name;
    const char* fontDesc; // empty: the parent's font
    const char* before;
    const char* after;
    bool whole; // the change repaints the whole sample
};

class FontSampleText : public ::testing::TestWithParam<SampleTextCase>
{
};

// Guards against a narrowed repaint leaving part of the older text on the screen.
TEST_P(FontSampleText, ShowsWhatAFullRepaintShows)
{
    const SampleTextCase& row = GetParam();
    QWidget host;
    host.resize(55, 14);
    // Lives on the stack under a parent. Being declared after host, it is destroyed first and
    // leaves its parent, so host does not delete it again.
    CFontSample sample;
    sample.setParent(&host);
    sample.setGeometry(0, 0, 55, 14);
    if (*row.fontDesc != '\0')
        sample.SetFontDesc(row.fontDesc);
    PaintLog log(sample);
    sample.SetWindowText(row.before);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Discards the paints of the first showing, so that the next Take holds only those caused by
    // the new text.
    log.Take();

    sample.SetWindowText(row.after);
    const QRegion painted = log.Take();

    if (row.whole)
        EXPECT_EQ(painted, QRegion(sample.rect()));
    else
        EXPECT_LT(painted.boundingRect().width(), sample.width()) << "the changed end";
    // A small painted area is not enough: the pixels on the screen must also match a complete
    // repaint.
    EXPECT_TRUE(ShowsAsFullRepaint(sample));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FontSampleText,
    ::testing::Values(SampleTextCase{"LastFigure", "", "10.23", "10.24", false},
                      SampleTextCase{"LastFigureInItalics", "DejaVu Sans,-11,0,400,1,0,0", "10.23",
                                     "10.24", false},
                      SampleTextCase{"OtherWidth", "", "9.99", "10.00", true},
                      SampleTextCase{"PrefixMark", "", "&10.23", "&10.24", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextPopup, ShowsItsTextBelowTheControl)
{
    QWidget owner;
    owner.setGeometry(100, 100, 200, 50);
    auto* line = new QWidget(&owner);
    line->setGeometry(10, 10, 150, 20);
    owner.show();
    CTextPopupDlg popup(&owner);
    popup.SetText("12:01 Order rejected");
    popup.ShowBelow(line);
    // The line is 20 high, so its point (0, 20) is the lower left corner, where the popup must
    // begin.
    EXPECT_EQ(popup.pos(), line->mapToGlobal(QPoint(0, 20)));
    EXPECT_EQ(popup.GetText(), "12:01 Order rejected");
}
