#pragma once
// What the alerts and the groups share when they send predefined orders: the send of one
// order with its refusal shown and its auto delete, the deletion of an order, and the tokens
// that tie a sent order to its triggers. GUI thread.

class CPerDefOrderManager;
class CSymbolData;
struct st_Account;
struct st_PerDefOrder;

// Sends a copy of order (so that whatever a question's dialog lets happen meanwhile, the
// record is not read again); a refusal shows its reason in a message box (none when the
// trader declined). An order with auto delete that went out is deleted. 1 when sent.
int SendPerDefOrder(CPerDefOrderManager& manager, const st_PerDefOrder& order);
// Removes the order of id (section, map entry, record), re-subscribes and tells the
// predefined-order channel; nothing for an unknown id.
void DeletePerDefOrder(CPerDefOrderManager& manager, int id);
// A new order token: a positive 31-bit value of the steady clock that no trigger set is
// keyed by.
int NewOrderToken();
// A price of a predefined order: value itself, or an offset from the bid, the ask or the last
// sale by the base bits bid, ask and last of flags (a percentage of the base when percent).
double BasedPrice(double value, int flags, int bid, int ask, int last, const CSymbolData& quote,
                  bool percent);
// The shares an order sends from account: its own, or with the position flag the position a
// buy covers (short) or a sale takes (cash and margin).
int PerDefOrderShares(const st_PerDefOrder& order, const st_Account& account);
