#pragma once
// The risk control window's account searches and checks over the stores: by account name,
// trader, branch codes, symbol, futures or options, the overnight buying-power message and
// the bulk-feed change set of a refresh. Plain functions; GUI thread.

#include <map>
#include <set>
#include <string>
#include <vector>

namespace RiskSearch {

// The name when it is an account's.
std::vector<std::string> ByAccount(const std::string& name);
// The accounts the trader reaches with both bits of 9.
std::vector<std::string> ByTrader(const std::string& login);
// The accounts of every branch code in text (blanks, ',' and ';' between codes).
std::vector<std::string> ByBranch(const std::string& text);
// The account of every position in the symbol (exact) with shares; one name per position.
std::vector<std::string> BySymbol(const std::string& symbol);
// The same for every symbol that starts with prefix ('#' futures, '+' options).
std::vector<std::string> ByPrefix(char prefix);

// "All Accounts are OK." or a line per account over its overnight buying power.
std::string OvernightMessage(const std::vector<std::string>& exceeded);

// The bulk-feed changes of a refresh: -1 for each symbol asked for that is no longer
// needed, +1 for each newly needed one, 0 for those that stay.
std::map<std::string, int> FeedChanges(const std::set<std::string>& subscribed,
                                       const std::set<std::string>& needed);

} // namespace RiskSearch
