#pragma once
// The administrator filter's MDI frame: one at most; Admin > Filter opens it; it hosts one
// viewAdmFilter.

#include "AdminViewFrame.h"
#include "viewAdmFilter.h"

inline constexpr AdminViewKind kAdmFilterFrame{"frmAdmFilter", 331, " Filter "};
using frmAdmFilter = AdminViewFrame<viewAdmFilter, kAdmFilterFrame>;
