// Reads the input as a basket definition file, answering the basket questions with OK and
// Cancel in turn, then enters the orders in a scratch manager. Outcomes must come in line
// order with a stop only at the end, every text of every order terminated, and every order
// entered under a fresh id with a group that exists when it names one.
#include "BasketFile.h"
#include "CCfgFile.h"
#include "CPerDefOrderManager.h"
#include "st_Account.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

template <std::size_t N> bool Terminated(const char (&text)[N])
{
    return std::memchr(text, 0, N) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static st_Account account{};
    static const bool accounts = [] {
        account.AccountId = 1;
        std::strcpy(account.AccName, "ACC1001");
        AccountStore.Add(1, &account);
        return true;
    }();
    (void)accounts;
    Tovalin_GetCfg()->RmAll();
    CPerDefOrderManager manager;
    bool answer = false;
    BasketFile::Questions questions;
    questions.hasBasket = [&manager](const std::string& name) {
        return BasketFile::FindGroup(manager, name) != 0;
    };
    questions.createBasket = [&answer](const std::string& name) {
        Check(!name.empty() && name.size() < sizeof st_PerDefOrderGroup::name);
        answer = !answer;
        return answer;
    };
    questions.triggersIgnored = [] {};

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    int lastLine = 0;
    bool stopped = false;
    BasketFile::Read(bytes, questions, [&](const BasketFileLine& line) {
        Check(!stopped && line.number > lastLine);
        lastLine = line.number;
        stopped = line.result == BasketFileLine::kStop;
        const st_PerDefOrder& order = line.order;
        Check(Terminated(order.name) && Terminated(order.symbol) && Terminated(order.account) &&
              Terminated(order.route));
        const int before = manager.m_orders.GetCount();
        const int id = BasketFile::Apply(line, manager);
        if (stopped)
        {
            Check(id == 0 && manager.m_orders.GetCount() == before);
            return;
        }
        const st_PerDefOrder* entered = manager.GetOrder(id);
        Check(id > 0 && entered != nullptr && manager.m_orders.GetCount() == before + 1);
        Check(line.basket.empty() ? entered->groupId == 0
                                  : manager.GetGroup(entered->groupId) != nullptr);
    });
    Tovalin_GetCfg()->RmAll();
    return 0;
}
