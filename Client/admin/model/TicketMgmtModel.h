#pragma once
// What the administrator ticket window decides: the fourteen columns and their texts, which
// tickets its grid shows (new ones at the bottom, a ticket of no shares leaves, a shown one
// that stops passing stays), the totals of "Count" and what "Refresh" asks the order server
// for. The rows go to a MgmtRowSink; the ticket ids of the rows are kept in shown order.
// GUI thread.

#include "MgmtColumn.h"
#include "MgmtRowIndex.h"
#include "MgmtSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class MgmtRowSink;
struct st_Ticket;

// The filter band of the ticket window, as typed or selected.
struct TicketFilterInput
{
    std::string status;
    std::string branch;
    std::string symbol;
    std::string route;
    std::string trader;
    std::string account;
    int category = -1;
};

struct TicketMgmtFilter
{
    static constexpr int kAnyId = -1;

    std::string status;
    int branch = kAnyId;
    std::string symbol;
    std::string route;
    int trader = kAnyId;
    int account = kAnyId;
    int category = 0;

    // Takes the band's values. On a trader or account name that matches no record, returns
    // the message to show, with the filter unchanged; else an empty text.
    std::string Read(const TicketFilterInput& input);
    bool PassesFilter(const st_Ticket& ticket) const;
};

class TicketMgmtModel
{
public:
    static constexpr const char* kSection = "TICKETMGMT";
    static constexpr int kColumnCount = 14;
    // Flag word bit of a training account's ticket.
    static constexpr std::int32_t kTraining = 1 << 24;
    static constexpr std::int32_t kOpen = 1 << 0;

    explicit TicketMgmtModel(MgmtRowSink& sink);

    static std::span<const MgmtColumn<st_Ticket>> Table();
    static std::vector<std::string> Titles();

    MgmtSettings& Settings() { return m_settings; }
    const MgmtSettings& Settings() const { return m_settings; }
    TicketMgmtFilter& Filter() { return m_filter; }
    const MgmtRowIndex<>& Rows() const { return m_rows; }

    void SetRow(const st_Ticket& ticket, std::uint32_t mask);
    void ClearRows();
    // Every ticket of the store, in store order, through SetRow.
    void FillGrid();
    void Reorder(std::vector<std::int32_t> ids) { m_rows.Reorder(std::move(ids)); }
    bool IsNumericColumn(int col) const;
    // The text of "Count".
    std::string Totals() const;
    // "Refresh": with the order server logged on, the grid and the ticket store are emptied
    // and the tickets of the logged-on trader's branch are asked for; an empty text. Not
    // logged on: nothing is emptied, and the message to show.
    std::string Refresh();

private:
    MgmtRowSink& m_sink;
    MgmtSettings m_settings;
    TicketMgmtFilter m_filter;
    MgmtRowIndex<> m_rows;
};
