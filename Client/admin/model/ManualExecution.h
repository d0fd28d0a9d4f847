#pragma once
// The administrator's execution of a manual order: the share count and price he types, checked
// against the order before the execution is sent.

#include <cstdint>

struct st_ManualOrder;

struct ManualExecution
{
    std::int32_t shares = 0;
    double price = 0;

    // Reads the two texts as the dialog's fields hold them: each must be wholly a number, the
    // shares whole. Null when they make an execution of the order, else the message that
    // refuses them.
    const char* Read(const st_ManualOrder& order, const char* sharesText, const char* priceText);
};
