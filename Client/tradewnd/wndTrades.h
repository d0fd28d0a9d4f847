#pragma once
// The day's executions of the accounts the logged-on trader may see: a row per trade that is
// open and not allocated away, newest first, kept current from the trade channel, with the
// fee, the P/L and where the liquidity came from. The order blotter's twin without order
// actions. The menu command opens one; a desktop may hold more. GUI thread.

#include "BlotterWnd.h"

#include <cstdint>

struct st_Trade;

class wndTrades : public BlotterWnd
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 304;
    static constexpr const char* kSection = "WNDTRADES";

    wndTrades();
    ~wndTrades() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // The channel-3 listener: a trade changed under its field mask.
    static int OnTrade(int channel, void* context, void* data, int argument);
    // Adds, rewrites or removes the trade's row; 0 when the window filter refuses the trade
    // (its row, if any, stays as it is), else 1.
    int UpdateTradeRow(const st_Trade& trade, std::uint32_t mask);

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    void FillRows() override;
    void Configure() override;
};
