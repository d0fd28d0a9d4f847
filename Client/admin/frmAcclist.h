#pragma once
// The account editor's MDI frame: Admin > Accounts opens it; it hosts one viewAccInfo and
// exports its list.

#include "AdminViewFrame.h"
#include "viewAccInfo.h"

inline constexpr AdminViewKind kAccountListFrame{"frmAcclist", 174, "Accounts", ""};
using frmAcclist = AdminViewFrame<viewAccInfo, kAccountListFrame>;
