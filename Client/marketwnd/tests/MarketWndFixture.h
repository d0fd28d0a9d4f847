#pragma once
// The single-venue book, ticker, clock and NOII windows over an empty configuration in a
// temporary folder: a scripted prompt service, a quote manager that logs subscriptions, the
// market windows' hooks installed, a fixed clock the test moves, and a main frame to host
// windows when a test asks for one.

#include "CCfgFile.h"
#include "CMainFrame.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "Clock.h"
#include "MarketWindows.h"
#include "MktViewModelFixture.h"
#include "ScriptedPrompts.h"
#include "TempFolder.h"
#include "TickerTable.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace marketwndtest {

class MarketWndFixture : public ::testing::Test
{
protected:
    // 2023-11-14 15:00:00 server time.
    static constexpr std::time_t kNow = 1700000000;

    MarketWndFixture()
    {
        static const bool stores = [] {
            InitSymbolStore(1000);
            return true;
        }();
        (void)stores;
        Tovalin_GetCfg()->RmAll();
        GetSystem().SetProgramFolder(temp.Path());
        GetSystem().SetConfigFolder(temp.Path().c_str());
        GetSystem().GetSettings() = GlobalSettings{};
        platform::SetPrompts(&prompts);
        fixedClock.SetTicks(1000000);
        GetSystem().GetServerClock().SetServerTime(kNow, 2023, 11, 14, 15, 0, 0);
        MarketWindows::Start();
    }
    ~MarketWndFixture() override
    {
        for (CWndFrm* wnd : CWndFrm::GetRegistered())
        {
            if (wnd->parentWidget() == nullptr)
                delete wnd;
        }
        frame.reset();
        MarketWindows::Stop();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto& slot : TickerTable)
            slot.clear();
        FreeSymbolStore();
        platform::SetPrompts(nullptr);
        Tovalin_GetCfg()->RmAll();
    }

    CMainFrame& MakeFrame()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->OnCreate());
        frame->resize(900, 600);
        frame->show();
        return *frame;
    }

    // The texts of the message boxes shown.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& record : prompts.Records())
        {
            if (record.kind == platform::ScriptedPrompts::Kind::Message)
                texts.push_back(record.text);
        }
        return texts;
    }

    // Saves the widget's picture when PELMORA_GRAB names a file, with suffix before its
    // extension.
    static void Grab(QWidget* widget, const char* suffix)
    {
        const char* out = std::getenv("PELMORA_GRAB");
        if (out == nullptr)
            return;
        std::string path = out;
        const size_t dot = path.rfind('.');
        path.insert(dot == std::string::npos ? path.size() : dot, suffix);
        widget->grab().save(QString::fromLocal8Bit(path.c_str()));
    }

    platform::TempFolder temp;
    platform::FixedClock fixedClock{kNow};
    platform::ScopedClock scopedClock{fixedClock};
    platform::ScriptedPrompts prompts;
    mktviewtest::LoggingQuotes quotes;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace marketwndtest
