#pragma once
// The account editor's MDI frame: Admin > Accounts opens it; it hosts one viewAccInfo and
// exports its list.

#include "RecordListFrame.h"
#include "viewAccInfo.h"

inline constexpr RecordFrameKind kAccountListFrame{"frmAcclist", 174, "Accounts", ""};
using frmAcclist = RecordListFrame<viewAccInfo, kAccountListFrame>;
