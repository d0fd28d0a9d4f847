/*
 * Loads a filled settings record into the level 2 configuration dialog, works its controls and
 * checks the record, the configuration entries or the prompts that result. SetSettings() fills the
 * controls, and SaveControls() carries them back into the record that GetSettings() returns. Child
 * controls are found by numeric id, and file pickers, colour pickers and messages are answered
 * through the fixture's prompts, which must be loaded before the click that opens them.
 */
#include "CLv2ConfigDlg.h"

#include "../model/tests/Lv2SettingsDump.h"
#include "CColorSwatch.h"
#include "CColumnChooser.h"
#include "CFontSample.h"
#include "MontageFixture.h"
#include "QtGdi.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using C = Lv2ConfigControls;

// The tiers all differ and so do the colours of the groups, so two controls wired to each other's
// field would show up in the comparison of the dumps.
st_Lv2Settings Sample()
{
    // Zeroed first, so text fields end in a null byte and the column ids not set below stay 0.
    st_Lv2Settings s{};
    s.ShowFlag = 0x1 | 0x8 | 0x10 | 0x40000 | 0x100000 | 0x800000 | 0x1000000;
    s.Mode = 3;
    s.InetTier = 8;
    s.BrutTier = 2;
    s.ArcaTier = 4;
    s.IncaTier = 6;
    s.Lv2Tier = 40;
    s.OpenBookTier = 9;
    s.Grid = 1;
    s.PriceFmt = 2;
    std::strcpy(s.Font, "DejaVu Sans,-12,0,400,0,0,0");
    s.ColorBand = 0.1;
    for (int i = 0; i < 8; ++i)
        s.Brand[i] = 0x303030u * static_cast<std::uint32_t>(i);
    s.FontColor = 0x0000C0;
    std::strcpy(s.Mon1List, "MMA1");
    s.Mon1Fg = 0x11;
    s.Mon1Bk = 0x12;
    std::strcpy(s.Mon2List, "MMB2,MMC3");
    s.Mon2Fg = 0x21;
    s.Mon2Bk = 0x22;
    std::strcpy(s.HideList, "NITE");
    s.ColId[0] = 2;
    s.ColId[1] = 3;
    s.ColId[2] = 1;
    s.ColId[3] = 7;
    s.TextPad = 2;
    s.SoundOn = 1;
    // Four characters packed into one number, the first in the lowest byte; the edit shows them as
    // NSDQ.
    s.SoundMmid = 'N' | 'S' << 8 | 'D' << 16 | static_cast<std::uint32_t>('Q') << 24;
    std::strcpy(s.SoundFile, "/tmp/a.wav");
    return s;
}

class Lv2ConfigDlgTest : public MontageFixture
{
protected:
    // Finds a control by its id, which is its object name, and by its widget type. A wrong type
    // gives null, and the callers dereference the result directly.
    template <class Widget> Widget* Item(int id)
    {
        return dialog.findChild<Widget*>(QString::number(id));
    }

    CLv2ConfigDlg dialog;
};

TEST_F(Lv2ConfigDlgTest, EveryControlShowsItsSettingAndGivesItBack)
{
    dialog.SetSettings(Sample());
    EXPECT_TRUE(Item<QCheckBox>(1516)->isChecked());  // "Only Show ECN "
    EXPECT_FALSE(Item<QCheckBox>(1241)->isChecked()); // "Show ECN #"
    EXPECT_TRUE(Item<QCheckBox>(1628)->isChecked());  // "Less Flicker"
    EXPECT_TRUE(Item<QCheckBox>(C::kGridId)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(C::kLv2TierId)->text(), "40");
    EXPECT_EQ(Item<QLineEdit>(C::kColorBandId)->text(), "0.1");
    EXPECT_EQ(Item<QLineEdit>(C::kSoundMmidId)->text(), "NSDQ");
    EXPECT_EQ(Item<QComboBox>(C::kPriceFmtId)->currentText(), "2 decimal");
    EXPECT_EQ(Item<QComboBox>(C::kModeId)->currentText(), "3:Open Book");
    EXPECT_EQ(Item<CColorSwatch>(C::kMon2BkId)->GetColor(), 0x22u);
    EXPECT_EQ(dialog.GetColumnChooser()->GetChosen(), (std::vector<int>{2, 3, 1, 7}));
    EXPECT_EQ(dialog.GetFontSample()->GetTextColor(), 0x0000C0u);
    // The INCA and BRUT tiers and checks are there but hidden.
    for (int id : {C::kIncaTierId, C::kBrutTierId, 1528, 1529})
        EXPECT_TRUE(Item<QWidget>(id)->isHidden()) << id;
    EXPECT_FALSE(Item<QWidget>(C::kArcaTierId)->isHidden());

    // Nothing was edited, so the round trip must return the record unchanged, including the hidden
    // INCA and BRUT tiers.
    dialog.SaveControls();
    EXPECT_EQ(Dump(dialog.GetSettings()), Dump(Sample()));

    // The combo index is not the stored value: the first entry stands for -1.
    Item<QComboBox>(C::kPriceFmtId)->setCurrentIndex(0);
    // Only the first four characters fit the packed code, so ARCAXX is stored as ARCA.
    Item<QLineEdit>(C::kSoundMmidId)->setText("ARCAXX");
    Item<QCheckBox>(1650)->setChecked(false);
    dialog.SaveControls();
    EXPECT_EQ(dialog.GetSettings().PriceFmt, -1);
    EXPECT_EQ(dialog.GetSettings().SoundMmid,
              'A' | 'R' << 8 | 'C' << 16 | static_cast<std::uint32_t>('A') << 24);
    // Clearing one check box may clear its own bit only; the other flags stay.
    EXPECT_EQ(dialog.GetSettings().ShowFlag, Sample().ShowFlag & ~0x800000u);
}

TEST_F(Lv2ConfigDlgTest, SetAsDefaultWritesTheConfigurationAndLoadDefaultReadsIt)
{
    dialog.SetSettings(Sample());
    Item<QLineEdit>(C::kHideListId)->setText("MMZ9");
    // The button has to read the controls itself, since the test changed the edit without calling
    // SaveControls().
    Item<QPushButton>(C::kSetDefaultId)->click();
    EXPECT_STREQ(GetSystem().ReadCfgStr("Level2", "BKHIDE"), "MMZ9");
    // The order is INCA, ARCA, BRUT, level 2, open book, and the entry sits under LevelL2, not
    // Level2.
    EXPECT_STREQ(GetSystem().ReadCfgStr("LevelL2", "Layers"), "6,4,2,40,9");
    // Ten ids are written: the four chosen columns, then zeros for the empty places.
    EXPECT_STREQ(GetSystem().ReadCfgStr("Level2", "ColID"), "2,3,1,7,0,0,0,0,0,0");

    // Both entries now differ from what the dialog holds, so the values expected below can only
    // come from the configuration.
    GetSystem().WriteCfgInt("Level2", "Grid", 0);
    GetSystem().WriteCfgStr("Level2", "BKHIDE", "XXXX");
    Item<QPushButton>(C::kLoadDefaultId)->click();
    EXPECT_FALSE(Item<QCheckBox>(C::kGridId)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(C::kHideListId)->text(), "XXXX");
    EXPECT_EQ(dialog.GetSettings().Grid, 0);
    EXPECT_EQ(dialog.GetSettings().Mode, 3) << "the mode is no default";
}

TEST_F(Lv2ConfigDlgTest, ASoundFileNameOfMoreThanFourHundredCharactersIsRefused)
{
    dialog.SetSettings(Sample());
    // The slash makes this 401 characters, one too many; the name further down has exactly 400 and
    // is taken.
    const std::string tooLong = "/" + std::string(400, 'w');
    prompts.AnswerPath(tooLong);
    Item<QPushButton>(C::kBrowseSoundId)->click();
    EXPECT_EQ(Item<QLineEdit>(C::kSoundFileId)->text(), "/tmp/a.wav");
    const std::string fits = "/" + std::string(399, 'w');
    prompts.AnswerPath(fits);
    Item<QPushButton>(C::kBrowseSoundId)->click();
    EXPECT_EQ(Item<QLineEdit>(C::kSoundFileId)->text().toStdString(), fits);
    // The picker's title is logged for each click, and the refusal comes between the two.
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{"Open Sound File", "Filename is too long!",
                                                         "Open Sound File"}));
}

TEST_F(Lv2ConfigDlgTest, AClickOnAColourGroupPicksItsColour)
{
    dialog.SetSettings(Sample());
    prompts.AnswerModal(IDOK, [](void* picker) {
        static_cast<QColorDialog*>(picker)->setCurrentColor(QColor(10, 20, 30));
    });
    const QRect band = dialog.GroupBand(3);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, band.center());
    // Only the clicked group changes; its neighbour keeps the sample colour.
    EXPECT_EQ(dialog.GetSettings().Brand[3], RGB(10, 20, 30));
    EXPECT_EQ(dialog.GetSettings().Brand[2], Sample().Brand[2]);
    // Beside the bands nothing opens.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(band.right() + 40, band.center().y()));
    // Still the one record of the first picker.
    EXPECT_EQ(prompts.Records().size(), 1u);

    // Saves a picture of the dialog for viewing when the environment variable is set; the result
    // of the test does not depend on it.
    if (const char* out = std::getenv("PELMORA_GRAB"))
        dialog.grab().save(QString::fromLocal8Bit(out) + ".dialog.png");
}

} // namespace
