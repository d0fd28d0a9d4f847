#pragma once
// The commission deal editor's MDI frame: a new one for each Admin > Deal Manager, hosting one
// viewDeal.

#include "AdminViewFrame.h"
#include "viewDeal.h"

inline constexpr AdminViewKind kDealEditFrame{"frmDealEdit", 178, "Deal Manager"};
using frmDealEdit = AdminViewFrame<viewDeal, kDealEditFrame, false>;
