#pragma once
// The prints of one symbol's last seconds and where they traded against its quote: the data of
// the price-activity strip. Fifteen buckets of 1/300 of a price unit span the 0.05 around the
// mid price; a print weighs 15 when fresh and nothing at 15 seconds old. GUI thread (the
// strip's).

#include <array>
#include <cstddef>
#include <deque>

class PriceActivity
{
public:
    static constexpr int kBuckets = 15;
    // A print older than this counts no more.
    static constexpr int kAgeSeconds = 15;
    // AddPrint drops prints older than this, so a strip that is never painted stays small.
    static constexpr int kKeepSeconds = 16;
    // The price window the strip spans, centred on the mid price.
    static constexpr double kSpan = 0.05;
    static constexpr double kBucketWidth = 1.0 / 300;

    struct Print
    {
        double price;
        int size;
        int time; // seconds since 1970
    };
    using Weights = std::array<int, kBuckets>;

    void SetQuote(double bid, double ask)
    {
        m_bid = bid;
        m_ask = ask;
    }
    void SetVwap(double vwap) { m_vwap = vwap; }
    double GetBid() const { return m_bid; }
    double GetAsk() const { return m_ask; }
    double GetVwap() const { return m_vwap; }

    // Puts the print in front and drops the prints older than kKeepSeconds at now.
    void AddPrint(double price, int size, int time, int now);
    // The bucket weights at now. The walk from the newest print ends at the first one older
    // than kAgeSeconds, and the prints behind that one are freed.
    const Weights& Weigh(int now);
    // The x of the bid and of the ask in a strip width pixels wide (may lie outside it).
    int BidX(int width) const { return XOf(m_bid, width); }
    int AskX(int width) const { return XOf(m_ask, width); }

    std::size_t GetCount() const { return m_prints.size(); }
    const Weights& GetWeights() const { return m_weights; }

private:
    int XOf(double price, int width) const;

    std::deque<Print> m_prints; // newest first
    Weights m_weights{};
    double m_bid = 0;
    double m_ask = 0;
    double m_vwap = 0;
};
