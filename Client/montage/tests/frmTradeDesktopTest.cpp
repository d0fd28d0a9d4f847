// The montage in desktop files: what it writes, reads back, reads from older files, and how it
// refuses a damaged entry.
#include "AppDesktop.h"
#include "LeAppender.h"
#include "MontageBlock.h"
#include "MontageFixture.h"
#include "TradePanelIds.h"
#include "frmTrade.h"

#include <QPointer>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A desktop of one version holding window entries as the reader takes them.
struct DeskFile
{
    // Writes the signature, the version and then zeros up to kDesktopHeader; the 12 taken off are
    // the bytes the first two have already filled.
    explicit DeskFile(int version)
    {
        platform::LeAppender w(bytes);
        w.Text("KVTFILE");
        w.I32(version);
        w.Zeros(AppDesktop::kDesktopHeader - 12);
    }
    // A montage entry: the layout of a docked window numbered number, then own.
    DeskFile& Montage(int number, const std::string& own)
    {
        // The entry is built apart because its size comes before it in the file. That size counts
        // the layout and own, but not the size and type numbers themselves.
        std::string block;
        platform::LeAppender w(block);
        w.Text("frmTrade");
        for (int value : {0, frmTrade::kIconId, 0, 10, 20, 450, 400, number, 0})
            w.I32(value);
        block += own;
        platform::LeAppender out(bytes);
        out.I32(static_cast<int32_t>(block.size()));
        out.I32(AppDesktop::kBlockWindow);
        bytes += block;
        return *this;
    }
    std::string bytes;
};

// Tests start from the bytes the block itself writes and then cut or overwrite them at fixed
// offsets, so a change to that layout must be followed in those offsets.
std::string OwnBytes(const MontageBlock& block)
{
    std::string out;
    platform::LeAppender w(out);
    block.Write(w);
    return out;
}

MontageBlock Block(const char* symbol, int slot)
{
    MontageBlock block;
    // Zeroing the settings first leaves the text fields empty but terminated and makes the bytes
    // the same on each run; the fields below are set on top.
    std::memset(&block.lv2, 0, sizeof block.lv2);
    block.lv2.ColId[0] = 1;
    block.lv2.Lv2Tier = 100;
    block.slot = slot;
    std::strcpy(block.symbol, symbol);
    return block;
}

class MontageDesktop : public MontageFixture
{
protected:
    std::vector<frmTrade*> Montages() const
    {
        std::vector<frmTrade*> montages;
        for (CWndFrm* wnd : CWndFrm::GetRegistered("frmTrade"))
            montages.push_back(static_cast<frmTrade*>(wnd));
        // Sorting by window number gives tests a fixed index to use, whatever order the registry
        // lists the windows in.
        std::sort(montages.begin(), montages.end(),
                  [](frmTrade* a, frmTrade* b) { return a->GetWndNumber() < b->GetWndNumber(); });
        return montages;
    }

    AppDesktop desktop;
};

} // namespace

TEST_F(MontageDesktop, AMontageComesBackAsItWasSaved)
{
    RecordBooks();
    Quote("XAA", 10.5, 10.75);
    // Opened first to occupy slot 0, so that the montage under test gets slot 1 and its restored
    // slot differs from that of a lone new window.
    frmTrade* first = Open("XAB");
    frmTrade* montage = Open("XAA");
    montage->SetWindowFlags(2);
    montage->SetShowCompanyName(0);
    montage->GetTradePanel()->SetCheck(tradepanel::kIdNoDirectPlus, true);
    st_Lv2Settings& lv2 = montage->GetLv2Panel()->Settings();
    lv2.Mode = 2;
    lv2.InetTier = 9;
    std::strcpy(lv2.Font, "Arial,-12,0,700,0,0,0");
    std::strcpy(lv2.HideList, "MMA1,MMB2");
    lv2.FontColor = 0xFF;
    montage->GetLv2Panel()->ColumnWeights()[1] = 42.5;
    ASSERT_EQ(montage->GetSlot(), 1);

    std::string saved;
    desktop.WriteDesktop(saved);
    desktop.CloseAllWindows();
    // Closed windows go by deferred deletes, which no running event loop delivers here; without
    // this call they could still be registered below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Montages().empty());
    (void)first;

    quotes.calls.clear();
    ASSERT_EQ(desktop.LoadDesktop(saved), 1);
    ASSERT_EQ(Montages().size(), 2u);
    frmTrade* back = Montages()[1];
    EXPECT_STREQ(back->GetSymbolText(), "XAA");
    EXPECT_EQ(back->GetSlot(), 1);
    EXPECT_EQ(back->GetWindowStyle(), 2);
    EXPECT_EQ(back->GetShowCompanyName(), 0);
    EXPECT_TRUE(back->GetTradePanel()->IsChecked(tradepanel::kIdNoDirectPlus));
    EXPECT_FALSE(back->GetTradePanel()->IsChecked(tradepanel::kIdNoRouteOut));
    const st_Lv2Settings& read = back->GetLv2Panel()->Settings();
    EXPECT_EQ(read.Mode, 2);
    EXPECT_EQ(read.InetTier, 9);
    EXPECT_STREQ(read.Font, "Arial,-12,0,700,0,0,0");
    EXPECT_STREQ(read.HideList, "MMA1,MMB2");
    EXPECT_EQ(read.FontColor, 0xFFu);
    EXPECT_EQ(back->GetLv2Panel()->ColumnWeights()[1], 42.5);
    // Company names are off, which gives the title with leading spaces; the layout with names on
    // starts with the symbol.
    EXPECT_EQ(Title(*back), "    XAA        10.5 -- 10.75");
    // The settings reach the panel, and the books of its mode are subscribed.
    EXPECT_EQ(std::count(Book(*back).log.begin(), Book(*back).log.end(), "apply"), 1);
    EXPECT_NE(std::find(quotes.calls.begin(), quotes.calls.end(), "sub XAA 8"), quotes.calls.end());

    // Written again, the desktop is the same bytes.
    std::string again;
    desktop.WriteDesktop(again);
    EXPECT_EQ(again, saved);
}

TEST_F(MontageDesktop, AVersionThirteenFileHoldsElevenBytesOfSymbol)
{
    std::string own = OwnBytes(Block("ABCDEFGHIJ", 4));
    // A block starts with a 4-byte slot and a 20-byte symbol. Taking 9 bytes out at offset 15
    // leaves 11, just enough for the ten letters and their terminator.
    own.erase(4 + 11, 9);
    ASSERT_EQ(desktop.LoadDesktop(DeskFile(13).Montage(5, own).bytes), 1);
    ASSERT_EQ(Montages().size(), 1u);
    EXPECT_STREQ(Montages()[0]->GetSymbolText(), "ABCDEFGHIJ");
    EXPECT_EQ(Montages()[0]->GetSlot(), 4);
    EXPECT_EQ(Montages()[0]->GetWndNumber(), 5);
}

TEST_F(MontageDesktop, AnEntryWithoutTheTrailingFieldsKeepsTheMontagesOwnValues)
{
    std::string own = OwnBytes(Block("XAA", -1));
    own.resize(own.size() - 28); // ends after the monitor colours
    // The 3 reaches the trade panel's style and not the window's, which stays 1: the two are
    // separate settings.
    GetSystem().WriteCfgInt("TRADINGWND", "DefaultStyle", 3);
    ASSERT_EQ(desktop.LoadDesktop(DeskFile(14).Montage(1, own).bytes), 1);
    ASSERT_EQ(Montages().size(), 1u);
    EXPECT_EQ(Montages()[0]->GetWindowStyle(), 1);
    EXPECT_EQ(Montages()[0]->GetShowCompanyName(), 1);
    EXPECT_EQ(Montages()[0]->GetTradePanel()->GetStyle(), 3);
    EXPECT_STREQ(Montages()[0]->GetSymbolText(), "XAA");
}

// The montage's own fields used to be read without looking at the entry's length, past the end
// of a short or hostile entry.
TEST_F(MontageDesktop, ADamagedEntryMakesNoWindowAndTheReaderStopsThere)
{
    const std::string good = OwnBytes(Block("XAA", -1));
    std::string cut = good.substr(0, 100);
    std::string open = good;
    // The offset is 72, and the third case below ends at 76, right after the four letters, so no
    // terminator comes before the end of the entry.
    open.replace(4 + 20 + 32 + 16, 4, "MMMM"); // the hide list runs on into the next fields
    for (const std::string& damaged : {cut, std::string(), open.substr(0, 4 + 20 + 32 + 16 + 4)})
    {
        prompts.Clear();
        // Good entries on both sides show where reading stops: window 1 is kept, and entry 3 makes
        // no window although it is as good as the first.
        EXPECT_EQ(desktop.LoadDesktop(
                      DeskFile(14).Montage(1, good).Montage(2, damaged).Montage(3, good).bytes),
                  0);
        EXPECT_EQ(Montages().size(), 1u);
        ASSERT_FALSE(prompts.Texts().empty());
        EXPECT_NE(prompts.Texts().back().find("damaged"), std::string::npos);
        desktop.CloseAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MontageDesktop, AStoredSlotThatIsTakenLeavesTheRestoredMontageItsOwn)
{
    frmTrade* holder = Open();
    ASSERT_EQ(holder->GetSlot(), 0);
    ASSERT_EQ(desktop.LoadDesktop(DeskFile(14).Montage(7, OwnBytes(Block("XAA", 0))).bytes), 1);
    ASSERT_EQ(Montages().size(), 2u);
    frmTrade* restored = Montages()[0] == holder ? Montages()[1] : Montages()[0];
    // Slot 0 is stored but taken, so the montage stays in slot 1, the first one free when it
    // opened; the table must agree for both windows.
    EXPECT_EQ(restored->GetSlot(), 1);
    EXPECT_EQ(MontageTable.At(1), restored);
    EXPECT_EQ(MontageTable.At(0), holder);
}
