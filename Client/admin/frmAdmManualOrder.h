#pragma once
// The administrator's manual order window's MDI frame: one at most; Admin > Manual Order opens
// it and a trader's new manual order opens it by itself; it hosts one viewAdmManualOrder.

#include "AdminViewFrame.h"
#include "viewAdmManualOrder.h"

inline constexpr AdminViewKind kAdmManualOrderFrame{"frmAdmManualOrder", 131, "Manual Order"};
using frmAdmManualOrder = AdminViewFrame<viewAdmManualOrder, kAdmManualOrderFrame>;
