#pragma once
// The order form as compact text, for the tests of the form and of its round trip through the
// order script.

#include "OrderScriptForm.h"

#include <string>

// The non-empty fields: "side=BUY mode=Load symbol=XAA ...", in the form's order.
inline std::string FormFields(const OrderScriptForm& form)
{
    const std::pair<const char*, const std::string*> fields[] = {
        {"side", &form.side},         {"mode", &form.mode},       {"symbol", &form.symbol},
        {"route", &form.route},       {"price", &form.price},     {"share", &form.share},
        {"account", &form.account},   {"tif", &form.tif},         {"showQty", &form.showQty},
        {"stopType", &form.stopType}, {"trigger", &form.trigger}, {"trailer", &form.trailer},
        {"pref", &form.pref},         {"minume", &form.minume},
    };
    std::string out;
    for (const auto& [name, value] : fields)
        if (!value->empty())
            out += (out.empty() ? "" : " ") + std::string(name) + "=" + *value;
    return out;
}

// The enabled fields and the two labels: "price stopType - - |Trigger Price|Trailer Price".
inline std::string FormState(const OrderScriptForm& form)
{
    return std::string(form.priceEnabled ? "price " : "- ") +
           (form.stopTypeEnabled ? "stopType " : "- ") + (form.triggerEnabled ? "trigger " : "- ") +
           (form.trailerEnabled ? "trailer " : "- ") + "|" + form.triggerLabel + "|" +
           form.trailerLabel;
}
