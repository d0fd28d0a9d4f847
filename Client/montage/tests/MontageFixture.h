#pragma once
// A main frame with the montage subsystem started, the symbol store ready, a recording quote
// link (the shell's fixture) and a level-2 panel that records what the montage asks of it.

#include "../../shell/tests/ShellFixture.h"
#include "../model/tests/TradingStores.h"
#include "CSymbolData.h"
#include "CTradePanel.h"
#include "Lv2Panel.h"
#include "MontageWindows.h"
#include "frmTrade.h"

#include <QApplication>

#include <string>
#include <vector>

// A book panel that wants its books and notes each call.
class RecordingLv2Panel : public Lv2Panel
{
public:
    explicit RecordingLv2Panel(QWidget* parent) : Lv2Panel(parent) {}
    void SetSymbolText(const char* symbol) override
    {
        log.push_back(std::string("text ") + symbol);
    }
    void Clear() override { log.push_back("clear"); }
    void UpdateBook(int side, CSymbolData* symbol) override
    {
        log.push_back("book " + std::to_string(side) + " " + (symbol ? symbol->m_symbol : "-"));
    }
    void UpdateOptionBook(int side, st_Option*) override
    {
        log.push_back("option " + std::to_string(side));
    }
    void ApplySettings() override { log.push_back("apply"); }
    void RefreshDirty() override { log.push_back("dirty"); }

    std::vector<std::string> log;
};

class MontageFixture : public ShellFixture
{
protected:
    MontageFixture()
    {
        static bool storeReady = InitSymbolStore(64) != 0;
        (void)storeReady;
        MontageWindows::Start();
        MakeFrame();
    }
    ~MontageFixture() override
    {
        Lv2Panel::SetMaker(nullptr);
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MontageWindows::Stop();
        FreeSymbolStore();
    }

    // Montages from now on get a recording book panel.
    void RecordBooks()
    {
        Lv2Panel::SetMaker([](QWidget* parent) { return new RecordingLv2Panel(parent); });
    }
    static RecordingLv2Panel& Book(frmTrade& montage)
    {
        return *static_cast<RecordingLv2Panel*>(montage.GetLv2Panel());
    }

    frmTrade* Open(const char* symbol = nullptr, bool popped = false)
    {
        auto* montage = new frmTrade;
        EXPECT_EQ(montage->CreateWnd(frmTrade::kIconId, popped), 1);
        if (symbol != nullptr)
            montage->SetSymbol(symbol);
        return montage;
    }

    // A symbol record with a quote.
    static CSymbolData* Quote(const char* name, double bid, double ask, char type = 'Q')
    {
        CSymbolData* symbol = GetSymbol(name, 1);
        symbol->m_bid = bid;
        symbol->m_ask = ask;
        symbol->m_type = type;
        return symbol;
    }

    static std::string Title(const frmTrade& montage)
    {
        return montage.windowTitle().toLatin1().toStdString();
    }

    TradingStores stores;
};
