/*
 * Keeps ticker windows in a fixed table of weak pointers, so a destroyed window leaves its slot
 * null without a call here. A window is looked up first, then offered its preferred slot, then the
 * lowest free one.
 */
#include "TickerTable.h"

std::array<QPointer<CWndFrm>, kTickerSlots> TickerTable;

int TakeTickerSlot(CWndFrm* wnd, int preferred)
{
    // Must come before any slot is filled, or a repeated call could put one window into two slots.
    for (int slot = 0; slot < kTickerSlots; ++slot)
    {
        if (TickerTable[static_cast<size_t>(slot)] == wnd)
            return slot;
    }
    if (preferred >= 0 && preferred < kTickerSlots &&
        TickerTable[static_cast<size_t>(preferred)].isNull())
    {
        TickerTable[static_cast<size_t>(preferred)] = wnd;
        return preferred;
    }
    for (int slot = 0; slot < kTickerSlots; ++slot)
    {
        if (TickerTable[static_cast<size_t>(slot)].isNull())
        {
            TickerTable[static_cast<size_t>(slot)] = wnd;
            return slot;
        }
    }
    return -1;
}

void ReleaseTickerSlot(CWndFrm* wnd)
{
    for (QPointer<CWndFrm>& slot : TickerTable)
    {
        if (slot == wnd)
            slot.clear();
    }
}

int CountTickerSlots()
{
    int count = 0;
    for (const QPointer<CWndFrm>& slot : TickerTable)
        count += slot.isNull() ? 0 : 1;
    return count;
}
