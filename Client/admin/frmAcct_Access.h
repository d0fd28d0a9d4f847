#pragma once
// The access-rights editor's MDI frame: Admin > Trading Control opens it; it hosts one
// viewAcct_Access.

#include "RecordListFrame.h"
#include "viewAcct_Access.h"

struct AccessListKind
{
    using View = viewAcct_Access;
    static constexpr const char* kClass = "frmAcct_Access";
    static constexpr int kIconId = 179;
    static constexpr const char* kTitle = "Trading Control";
};

using frmAcct_Access = RecordListFrame<AccessListKind>;
