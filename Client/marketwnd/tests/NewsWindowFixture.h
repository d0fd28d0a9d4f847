#pragma once
// News windows over an empty configuration in a temporary folder, fed through the market
// windows' hooks as the quote dispatcher feeds them: a news server that records requests, a
// clock whose tick count the test moves, a scripted prompt service, a link opener and a voice
// that record, the trader's news rights, and a stand-in montage as the first montage.

#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CMainFrame.h"
#include "CSystem.h"
#include "Clock.h"
#include "MarketWindows.h"
#include "MktViewerFixture.h"
#include "NewsModelFixture.h"
#include "ScriptedPrompts.h"
#include "SpeechVoice.h"
#include "TempFolder.h"
#include "UrlOpener.h"
#include "frmNews.h"

#include <QTest>
#include <QTextBrowser>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace newstest {

class NewsWindowFixture : public ::testing::Test
{
protected:
    NewsWindowFixture()
    {
        // No server clock is learnt (one that an earlier test of the process set is
        // forgotten), so the grid shows times in the local zone.
        setenv("TZ", "UTC", 1);
        tzset();
        GetSystem().GetServerClock() = CServerClock{};
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetProgramFolder(temp.Path());
        GetSystem().SetConfigFolder(temp.Path().c_str());
        clock.SetTicks(100000);
        SetRights(0x6000);
        MarketWindows::Start();
        RegisterWndClass(mktviewtest::StandInMontage::kClass);
        CWndFrm::SetFirstMontageLookup([this] { return montage.get(); });
        GetSystem().SetVoice(0, std::make_unique<platform::SpeechVoice>(
                                    platform::MakeSilentSink(16000), spoken.Synthesizer()));
    }
    ~NewsWindowFixture() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr && wnd != montage.get())
                delete wnd;
        }
        montage.reset();
        frame.reset();
        GetSystem().SetVoice(0, nullptr);
        CWndFrm::SetFirstMontageLookup({});
        MarketWindows::Stop();
        SetRights(0);
        FreeNewsStore();
        Tovalin_GetCfg()->RmAll();
    }

    static void SetRights(int rights) { GetSystem().GetLogonTrader().TraderRights[0] = rights; }

    // A news window on its own, shown.
    static frmNews* Open()
    {
        auto* wnd = new frmNews;
        wnd->resize(700, 400);
        wnd->show();
        return wnd;
    }

    // A packet as the quote dispatcher hands it on.
    static void Receive(const Bytes& packet)
    {
        GetMarketWindowHooks().OnPkgNews(Chars(packet), static_cast<int>(packet.size()));
    }

    // The ids of the data rows, top down, as "id,id,".
    static std::string RowIds(frmNews* wnd)
    {
        std::string text;
        for (int row = 1; row < wnd->GetGrid()->GetRowCount(); ++row)
            text += std::to_string(wnd->GetGrid()->GetItemData(row, 0)) + ",";
        return text;
    }

    static std::string Story(frmNews* wnd)
    {
        return wnd->GetStoryPane()->Browser()->toPlainText().toStdString();
    }

    // A press and release of the button on the grid cell.
    static void Click(frmNews* wnd, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        CGridCtrl* grid = wnd->GetGrid();
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, column, &cell));
        QTest::mouseClick(grid->viewport(), button, {}, QPoint(cell.left + 3, cell.top + 3));
    }

    platform::TempFolder temp;
    platform::ScriptedPrompts prompts;
    platform::ScopedPrompts installedPrompts{prompts};
    platform::FixedClock clock{1236263415};
    platform::ScopedClock installedClock{clock};
    platform::RecordingUrlOpener opener;
    platform::ScopedUrlOpener installedOpener{opener};
    platform::SpokenTexts spoken;
    NewsQuotes quotes;
    std::unique_ptr<mktviewtest::StandInMontage> montage =
        std::make_unique<mktviewtest::StandInMontage>();
    std::unique_ptr<CMainFrame> frame;
};

} // namespace newstest
