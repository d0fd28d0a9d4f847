#pragma once
// What the administrator ticket window decides: the fourteen columns and their texts, which
// tickets its grid shows (new ones at the bottom, a ticket of no shares leaves, a shown one
// that stops passing stays), the totals of "Count" and what "Refresh" asks the order server
// for. The rows go to a MgmtRowSink; the ticket ids of the rows are kept in shown order.
// GUI thread.

#include "MgmtFilter.h"
#include "MgmtModel.h"

#include <cstdint>
#include <string>
#include <vector>

struct st_Ticket;

// The filter band of the ticket window, as typed or selected.
using TicketFilterInput = MgmtFilterInput;

struct TicketMgmtFilter : MgmtFilter
{
    std::string status;
    std::string route;
    int category = kBoth;

    // Takes the band's values. On a trader or account name that matches no record, returns
    // the message to show, with the filter unchanged; else an empty text.
    std::string Read(const TicketFilterInput& input);
    bool PassesFilter(const st_Ticket& ticket) const;
};

class TicketMgmtModel : public MgmtModelOf<st_Ticket>
{
public:
    static constexpr const char* kSection = "TICKETMGMT";
    static constexpr int kColumnCount = 14;
    // Flag word bit of a training account's ticket.
    static constexpr std::int32_t kTraining = 1 << 24;
    static constexpr std::int32_t kOpen = 1 << 0;

    explicit TicketMgmtModel(MgmtRowSink& sink);

    static MgmtColumnTable<st_Ticket> Table();
    static std::vector<std::string> Titles() { return MgmtColumnTitles(Table()); }

    TicketMgmtFilter& Filter() { return m_filter; }

    void SetRow(const st_Ticket& ticket, std::uint32_t mask);
    void OnRecordChanged(const st_Ticket& ticket) override;
    // The text of "Count".
    std::string Totals() const override;
    // "Refresh": with the order server logged on, the grid and the ticket store are emptied
    // and the tickets of the logged-on trader's branch are asked for; an empty text. Not
    // logged on: nothing is emptied, and the message to show.
    std::string Refresh();

protected:
    // Every ticket of the store, in store order, through SetRow.
    int FillFromStore() override;
    st_Ticket* Find(const std::int32_t& id) const override;

private:
    TicketMgmtFilter m_filter;
};
