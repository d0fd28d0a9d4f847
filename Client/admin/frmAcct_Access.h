#pragma once
// The access-rights editor's MDI frame: Admin > Trading Control opens it; it hosts one
// viewAcct_Access.

#include "AdminViewFrame.h"
#include "viewAcct_Access.h"

inline constexpr AdminViewKind kAccessEditorFrame{"frmAcct_Access", 179, "Trading Control"};
using frmAcct_Access = AdminViewFrame<viewAcct_Access, kAccessEditorFrame>;
