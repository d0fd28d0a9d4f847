#pragma once
// The intraday P/L of one account in one-minute bars, in three series (realized, unrealized,
// total), handed whole to the chart engine under "!<account>.REAL", ".UNREAL" and ".TOTAL"
// whenever a series moves. MinutePnlList keeps one history per account the trader may reach,
// under one lock; the main frame's timer closes the minute of each. GUI thread.

#include "CCritLock.h"
#include "ChartEngine.h"
#include "st_Account.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

class CAccPnlHistory
{
public:
    static constexpr int kBars = 1440;
    static constexpr double kPushStep = 0.000001;

    // The first bar stamped with the current minute; no value yet.
    explicit CAccPnlHistory(std::int32_t accountId);
    virtual ~CAccPnlHistory() = default;
    CAccPnlHistory(const CAccPnlHistory&) = delete;
    CAccPnlHistory& operator=(const CAccPnlHistory&) = delete;

    // Takes the account's position sums into the current bar, opening a new bar when the
    // minute changed (one bar however many minutes passed), and pushes the series that moved.
    // Nothing while the account is not in the store.
    void CloseMinute();

    std::int32_t AccountId() const { return m_accountId; }
    int CurrentIndex() const { return m_current; }
    bool IsOpened(int index) const { return m_opened[index] != 0; }
    const platform::ChartBar* Total() const { return m_total.data(); }
    const platform::ChartBar* Real() const { return m_real.data(); }
    const platform::ChartBar* Unreal() const { return m_unreal.data(); }

private:
    using Bars = std::array<platform::ChartBar, kBars>;

    // After the last bar the tables move down by one, so they hold the newest minutes.
    void NextBar(std::uint32_t stamp);
    void Push(const char* account, const char* series, const Bars& bars) const;

    std::array<std::int32_t, kBars> m_opened{};
    int m_current = 0;
    std::time_t m_lastMinute = 0;
    st_PosSummary m_sums{};
    Bars m_total{};
    Bars m_real{};
    Bars m_unreal{};
    // The account is looked up at every tick: the store frees its objects on a reconnect.
    std::int32_t m_accountId;
    double m_lastTotal = 0;
    double m_lastUnreal = 0;
    double m_lastReal = 0;
};

// The histories, newest first, and the lock every walk and change holds.
class MinutePnlList
{
public:
    static MinutePnlList& Get();

    CCritLock& Lock() { return m_lock; }
    // The history of the account, null when there is none. Hold the lock while using it.
    CAccPnlHistory* Find(std::int32_t accountId) const;
    std::size_t Count() const { return m_histories.size(); }

private:
    friend void AddMinutePnlAccount(int accountId);
    friend void UpdateMinutePnl();
    friend void ClearMinutePnl();

    CCritLock m_lock;
    std::vector<std::unique_ptr<CAccPnlHistory>> m_histories; // newest first
};

// A history for the account at the list's head, unless the account has one already.
void AddMinutePnlAccount(int accountId);
// One minute step of every history, while the order connection is logged on.
void UpdateMinutePnl();
// Drops every history.
void ClearMinutePnl();
