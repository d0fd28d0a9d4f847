#pragma once
// The access-rights editor's MDI frame: Admin > Trading Control opens it; it hosts one
// viewAcct_Access.

#include "RecordListFrame.h"
#include "viewAcct_Access.h"

inline constexpr RecordFrameKind kAccessEditorFrame{"frmAcct_Access", 179, "Trading Control",
                                                    nullptr};
using frmAcct_Access = RecordListFrame<viewAcct_Access, kAccessEditorFrame>;
