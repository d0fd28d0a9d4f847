#pragma once
// The trader editor's MDI frame: Admin > Trader Logons opens it; it hosts one viewTrader and
// exports its list.

#include "RecordListFrame.h"
#include "viewTrader.h"

inline constexpr RecordFrameKind kTraderListFrame{"frmTraderlist", 161, "Traders",
                                                  "Export Trader List"};
using frmTraderlist = RecordListFrame<viewTrader, kTraderListFrame>;
