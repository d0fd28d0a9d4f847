/*
 * Returns fixed sizes, and 0 for an index not listed.
 */
#include "SysMetrics.h"

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 19;
    default:
        return 0;
    }
}
