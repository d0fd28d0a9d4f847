#pragma once
// The trader editor's MDI frame: Admin > Trader Logons opens it; it hosts one viewTrader and
// exports its list.

#include "AdminViewFrame.h"
#include "viewTrader.h"

inline constexpr AdminViewKind kTraderListFrame{"frmTraderlist", 161, "Traders",
                                                "Export Trader List"};
using frmTraderlist = AdminViewFrame<viewTrader, kTraderListFrame>;
