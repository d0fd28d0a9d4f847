#pragma once
// The fields of an order form as the order building and the order scripts read and write them,
// by control id (TradePanelIds.h). The trade panel answers over its current form; a missing
// control reads as empty. GUI thread.

#include <string>

class TradeFields
{
public:
    virtual ~TradeFields() = default;
    // Whether the form holds the control.
    virtual bool Has(int id) const = 0;
    // The text of an edit, or of a combo box (its chosen entry or its typed text).
    virtual std::string GetText(int id) const = 0;
    virtual bool IsChecked(int id) const = 0;
    // The chosen entry of a combo box; -1 for none.
    virtual int GetCurSel(int id) const = 0;
    virtual void SetCheck(int id, bool on) = 0;
};
