/*
 * Writes and reads an account's risk limits in one fixed field order; nothing tags the values, so
 * both methods must change together, step for step.
 */
#include "OrderExtras.h"

namespace simserver {

void SimAccRisk::Encode(WireWriter& w) const
{
    w.Int(account).Int(a[0]).Int(a[1]).Double(maxLoss);
    for (int32_t v : b)
        w.Int(v);
    w.Double(maxUnrealized);
    for (int32_t v : c)
        w.Int(v);
}

void SimAccRisk::Decode(WireReader& r)
{
    account = r.Int();
    a = {r.Int(), r.Int()};
    maxLoss = r.Double();
    for (int32_t& v : b)
        v = r.Int();
    maxUnrealized = r.Double();
    for (int32_t& v : c)
        v = r.Int();
}

} // namespace simserver
