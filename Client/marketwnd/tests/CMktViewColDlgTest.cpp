/*
 * Opens the market view's column dialog on its own and through a viewer, and checks what goes in
 * and what comes out. Settings handed to the constructor fill the controls; committing carries
 * them back to the viewer, the shared settings and the configuration. A list without the Symbol
 * column is refused with a message. The tests work the real child controls, so they depend on
 * captions and on the dialog's widget tree.
 */
#include "CMktViewColDlg.h"

#include "CColumnChooser.h"
#include "CFontSample.h"
#include "MktViewerFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using mktviewtest::ViewerFixture;

class MktViewColDlg : public ViewerFixture
{
protected:
    // Takes the chosen column of that title out of the chooser.
    static void RemoveColumn(CMktViewColDlg& dialog, const char* title)
    {
        // OnRemove works on the list's current item, so the item is selected first. A failed
        // assertion here only leaves this helper, and the calling test runs on.
        QListWidget* chosen = dialog.GetChooser()->ChosenList();
        const auto items = chosen->findItems(QString::fromLatin1(title), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        chosen->setCurrentItem(items.front());
        dialog.GetChooser()->OnRemove();
    }
};

TEST_F(MktViewColDlg, CommitRefusesAListWithoutSymbolAndStaysOpen)
{
    MktViewSettings settings;
    settings.LoadView(0);
    CMktViewColDlg dialog(nullptr, settings, "");
    dialog.show();
    RemoveColumn(dialog, "Symbol");
    // The button is found by its caption among the dialog's direct children, which leaves out
    // buttons nested in the chooser.
    for (QPushButton* button : dialog.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    {
        if (button->text() == "Commit")
            button->click();
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"Symbol has to be in the column list!"});
    // Visibility is what proves the refusal, since a rejected dialog also has the result 0.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(MktViewColDlg, ACommittedConfigurationReachesTheViewerAndTheSharedEntries)
{
    frmMktViewer* viewer = MakeViewer(0);
    Type(viewer, 1, "IBM");
    // The answer is set up before the command because the dialog is modal: OnCommand does not
    // return until it has been closed.
    prompts.AnswerModal(IDOK, [](void* dialogWidget) {
        auto& dialog = *static_cast<CMktViewColDlg*>(dialogWidget);
        RemoveColumn(dialog, "Tick");
        dialog.GetCheck(CMktViewColDlg::IDC_FLASH)->setChecked(true);
        dialog.GetSample(CMktViewColDlg::IDC_UP_COLOUR)->SetBkColor(0xFF0000);
        dialog.GetTitleEdit()->setText("Tech");
        ASSERT_TRUE(dialog.OnOK());
    });
    viewer->OnCommand(32891);
    // With Tick gone, Change moves up into the second column.
    EXPECT_EQ(viewer->GetGrid()->GetItemText(0, 1), "Change");
    EXPECT_EQ(viewer->GetRowSymbol(1), "IBM");
    // The rebuilt grid must count IBM once, neither losing it nor adding it again.
    EXPECT_EQ(viewer->GetSymbolCount("IBM"), 1);
    EXPECT_EQ(viewer->windowTitle(), "Tech");
    EXPECT_EQ(GetSystem().GetSettings().mktViewTitles[0], "Tech");
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW", "Title0"), "Tech");
    // 16711680 is 0xFF0000, the up colour picked in the dialog.
    EXPECT_STREQ(GetSystem().ReadCfgStr("MKTVIEW", "COLOR"), "16,0,0,0,16711680,0,0,0");
    EXPECT_EQ(viewer->GetColours().up, 0xFF0000u);
}

TEST_F(MktViewColDlg, TheControlsStartFromTheSettings)
{
    MktViewSettings settings;
    settings.LoadView(0);
    // The vertical lines are left out on purpose, so an unchecked box is tested along with the
    // checked ones.
    settings.colours.options = MktViewColours::kHorzLines | MktViewColours::kClickToMontage;
    settings.colours.strip2 = 0x123456;
    settings.font = "Courier,-13,0,700,0,0,0";
    CMktViewColDlg dialog(nullptr, settings, "Mine");
    EXPECT_TRUE(dialog.GetCheck(CMktViewColDlg::IDC_HORZ_LINES)->isChecked());
    EXPECT_FALSE(dialog.GetCheck(CMktViewColDlg::IDC_VERT_LINES)->isChecked());
    EXPECT_TRUE(dialog.GetCheck(CMktViewColDlg::IDC_CLICK_TO_MONTAGE)->isChecked());
    EXPECT_EQ(dialog.GetSample(CMktViewColDlg::IDC_STRIP2_COLOUR)->GetBkColor(), 0x123456u);
    EXPECT_EQ(dialog.GetSample(CMktViewColDlg::IDC_FONT)->GetFontDesc(), settings.font);
    EXPECT_EQ(dialog.GetTitleEdit()->text(), "Mine");
    EXPECT_EQ(dialog.GetChooser()->GetChosen().size(), 13u);
}

} // namespace
