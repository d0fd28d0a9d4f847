#pragma once
// The checks a new order passes before it is sent: the trading rules install them (with the
// risk limits and the buying-power valuation they need); until then every order passes.
// Options: 1 and 2 as the trading settings' "DEFORDFLG" bits 0x20 and 0x200 give them, 4 turns
// a sell the position does not cover into a short. GUI thread.

#include <string>

struct st_Order;

// 1 when the order may be sent (its derived fields filled); 0 with the reason in message (empty
// when the trader declined a question).
using OrderPreCheckFn = int (*)(st_Order& order, std::string& message, int options,
                                double referencePrice, int sellSwitch);

// Null restores the default, which passes every order.
void SetOrderPreCheck(OrderPreCheckFn check);
int PreCheckOrder(st_Order& order, std::string& message, int options, double referencePrice,
                  int sellSwitch);
