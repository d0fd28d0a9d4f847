#pragma once
// The account editor's MDI frame: Admin > Accounts opens it; it hosts one viewAccInfo and
// exports its list.

#include "RecordListFrame.h"
#include "viewAccInfo.h"

struct AccountListKind
{
    using View = viewAccInfo;
    static constexpr const char* kClass = "frmAcclist";
    static constexpr int kIconId = 174;
    static constexpr const char* kTitle = "Accounts";
    static constexpr const char* kExportTitle = "";
};

using frmAcclist = RecordListFrame<AccountListKind>;
