#pragma once
// The trader editor's MDI frame: Admin > Trader Logons opens it; it hosts one viewTrader and
// exports its list.

#include "RecordListFrame.h"
#include "viewTrader.h"

struct TraderListKind
{
    using View = viewTrader;
    static constexpr const char* kClass = "frmTraderlist";
    static constexpr int kIconId = 161;
    static constexpr const char* kTitle = "Traders";
    static constexpr const char* kExportTitle = "Export Trader List";
};

using frmTraderlist = RecordListFrame<TraderListKind>;
