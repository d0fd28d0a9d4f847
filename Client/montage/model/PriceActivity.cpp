#include "PriceActivity.h"

namespace {

// Decimal prices are not exact in binary: a price on a boundary may come out a hair below it,
// and truncation would then put it one pixel or one bucket short.
constexpr double kHair = 1e-9;

} // namespace

void PriceActivity::AddPrint(double price, int size, int time, int now)
{
    m_prints.push_front({price, size, time});
    while (!m_prints.empty() && now - m_prints.back().time > kKeepSeconds)
        m_prints.pop_back();
}

const PriceActivity::Weights& PriceActivity::Weigh(int now)
{
    m_weights.fill(0);
    const double left = (m_bid + m_ask) / 2 - kSpan / 2;
    for (auto it = m_prints.begin(); it != m_prints.end(); ++it)
    {
        const int age = now - it->time;
        if (age > kAgeSeconds)
        {
            m_prints.erase(it + 1, m_prints.end());
            break;
        }
        // Clamped before the conversion, so a wild price cannot overflow the index.
        const double place = (it->price - left) / kBucketWidth + kHair;
        int index = 0;
        if (place >= kBuckets - 1)
            index = kBuckets - 1;
        else if (place > 0)
            index = static_cast<int>(place);
        // (1 - age / 15) x 15 in whole numbers, where doubles would lose one at some ages; a
        // print stamped ahead of now counts as fresh.
        m_weights[static_cast<std::size_t>(index)] += kAgeSeconds - (age > 0 ? age : 0);
    }
    return m_weights;
}

int PriceActivity::XOf(double price, int width) const
{
    const double x = width / kSpan * (price - (m_bid + m_ask) / 2 + kSpan / 2) + kHair;
    // Kept just outside the strip, so a wild quote cannot overflow the conversion.
    if (!(x > -1))
        return -1;
    if (x > width + 1)
        return width + 1;
    return static_cast<int>(x);
}
