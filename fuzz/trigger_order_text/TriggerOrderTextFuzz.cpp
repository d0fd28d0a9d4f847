// A trigger order's text as the order server sends it, filling the "Trigger Order" form, then
// the same bytes as "FPRICE" and "FSHARE" statements with the focus in each box, and the
// order text built back from the form. Nothing may be written into a box that is not a
// number, and a built text is one line of words.
#include "../SilentPrompts.h"
#include "CSymbolData.h"
#include "CSystem.h"
#include "TriggerOrderForm.h"
#include "st_AccAccess.h"
#include "st_Account.h"
#include "st_Trader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void EmptyStores()
{
    FreeOrders();
    GetSystem().ClearTradeData();
    FreeSymbolStore();
}

struct World
{
    World()
    {
        platform::SetPrompts(new fuzz::SilentPrompts);
        EmptyStores();
        std::atexit(EmptyStores);
        InitSymbolStore(64);
        st_Trader* trader = NewTrader(101);
        trader->TraderFlags = 1;
        GetSystem().GetLogonTrader() = *trader;
        auto* account = new st_Account{};
        account->AccountId = 1001;
        std::strcpy(account->AccName, "ACC1001");
        account->AccFlags = 0x11;
        account->Balance.BuyingPower = 1e6;
        AccountStore.Add(1001, account);
        st_AccAccess entry{};
        entry.TraderId = 101;
        entry.AccountId = 1001;
        entry.AccFlags = 0x9;
        AddAccAccess(entry);
        CSymbolData* xaa = GetSymbol("XAA", 1);
        xaa->m_type = 'Q';
        xaa->m_bid = 10;
        xaa->m_ask = 10.1;
        primary.OrderID = 9001;
        primary.Account = 1001;
        primary.StatusBit = st_Order::kOpen | st_Order::kBuy;
        std::strcpy(primary.symb, "XAA");
        std::strcpy(primary.route, "ARCA");
        primary.qty = 100;
        primary.price = 10.5;
    }
    st_Order primary{};
};

bool IsNumberOrEmpty(const std::string& text)
{
    if (text.empty())
        return true;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool whole = end == text.c_str() + text.size() || (*end == '-' && end[1] == '\0');
    return end != text.c_str() && whole && std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));

    TriggerOrderForm form(world.primary);
    form.Open(548, {"ARCAL", "ARCAM", "STOP"}, {"ACC1001"});
    st_TriggerOrder record{};
    record.ID = 1;
    std::snprintf(record.OrderText, sizeof record.OrderText, "%s", text.c_str());
    form.SetTrigger(record);
    form.FillFromTrigger();

    using Focus = TriggerOrderForm::Focus;
    for (const char* command : {"FPRICE = ", "FSHARE = "})
    {
        for (Focus focus : {Focus::Price, Focus::Stop, Focus::Trail, Focus::Shares})
        {
            std::string* box = focus == Focus::Price   ? &form.price
                               : focus == Focus::Stop  ? &form.stopPrice
                               : focus == Focus::Trail ? &form.trailPrice
                                                       : &form.shares.text;
            const std::string before = *box;
            form.RunScript((command + text).c_str(), focus);
            // A box the statement wrote holds a number ("%d-" for negative shares) or nothing.
            if (*box != before && !IsNumberOrEmpty(*box))
                std::abort();
        }
    }
    st_TriggerOrder built{};
    if (form.BuildOrderText(built))
    {
        const std::string out = built.OrderText;
        if (out.rfind("NEWORDER", 0) != 0 || out.find_first_of("\r\n\t") != std::string::npos)
            std::abort();
    }
    return 0;
}
