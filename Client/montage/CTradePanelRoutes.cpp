// The trade panel's route list and the fields it couples to the route: time in force,
// all-or-none choice, price, stop fields and the route preference; and the default order.
#include "CSystem.h"
#include "CTradePanel.h"
#include "FieldReader.h"
#include "NumberFormat.h"
#include "TradePanelIds.h"
#include "st_Account.h"
#include "st_DefOrdOpt.h"

#include <QComboBox>

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace tradepanel;

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool CTradePanel::HasRoute(const char* name) const
{
    CAdvComboBox* routes = Combo(kIdRoute);
    return routes != nullptr && routes->FindStringExact(-1, name) >= 0;
}

// Chooses a route and brings the fields that depend on it into line: stop fields, price, time in
// force, all-or-none and preference. Returns 0, with nothing changed, when there is no list, the
// name is null or no entry matches.
int CTradePanel::SetRoute(const char* name)
{
    CAdvComboBox* routes = Combo(kIdRoute);
    if (routes == nullptr || name == nullptr)
        return 0;
    if (std::strlen(name) == 1)
    {
        // A type letter alone turns a market route into its limit twin.
        std::string current = routes->GetWindowText().substr(0, 9);
        if (!current.empty() && current.back() == 'M')
        {
            current.back() = 'L';
            SetRoute(current.c_str());
        }
        return 1;
    }
    // The exact entry is tried first, so that a route whose name begins another's is not mistaken
    // for it.
    int index = routes->FindStringExact(-1, name);
    if (index < 0)
        index = routes->FindString(-1, name);
    if (index < 0)
        return 0;
    // m_selfChange counts up while the panel edits its own fields. No return lies between here and
    // the matching decrement, which keeps the count balanced.
    ++m_selfChange;
    const std::string before = routes->GetWindowText();
    routes->SetCurSel(index);
    // The list's own text is used from here on, since the fallback search may have found an entry
    // that differs from name.
    const std::string route = routes->GetLBText(index);
    // A script that names the route already chosen leaves the time in force and the
    // all-or-none choice as the trader set them.
    const bool changed = route != before;

    st_Order scratch{};
    QWidget* price = Item(kIdPrice);
    if (scratch.SetRoute(route.c_str()) == 0)
    {
        ApplyStopType("DISABLE");
        if (price != nullptr)
            price->setEnabled(true);
    }
    else if (scratch.StatusBit & st_Order::kStop)
    {
        // ENABLE applies the type chosen in the stop list, which also settles the price field, so
        // the price is not touched here.
        ApplyStopType("ENABLE");
    }
    else
    {
        // ApplyStopType opens the price field under DISABLE, so the lock for a market route has to
        // come after it.
        ApplyStopType("DISABLE");
        if (price != nullptr)
            price->setEnabled(!scratch.IsMarket());
    }

    if (CAdvComboBox* tif = Combo(kIdTif))
    {
        // These prefixes fix the field to DAY and lock it. Moving from one of them to another
        // route unlocks it and puts in DAY+; naming the same route again keeps the text.
        const bool dayOnly = StartsWith(route, "DOT") || StartsWith(route, "HRZG") ||
                             StartsWith(route, "GNET") || StartsWith(route, "BAMM");
        if (dayOnly)
            tif->SelectString(-1, "DAY");
        else if (changed)
            tif->SetWindowText("DAY+");
        tif->setEnabled(!dayOnly);
    }
    if (CAdvComboBox* aon = Combo(kIdAon))
    {
        if (changed)
            aon->SelectString(-1, "ANY");
        aon->setEnabled(!StartsWith(route, "SOES") && !StartsWith(route, "DOT"));
    }
    FillRoutePreference(route.c_str());
    --m_selfChange;
    return 1;
}

void CTradePanel::FillRoutePreference(const char* route)
{
    CAdvComboBox* preference = Combo(kIdPreference);
    if (preference == nullptr)
        return;
    preference->ResetContent();
    preference->SetWindowText("");
    const std::string list = GetSystem().ReadCfgStr("RoutePerference", route);
    size_t start = 0;
    while (start < list.size())
    {
        // The last item has no comma after it, so the end of the text stands in. With "A,,B" the
        // items run from 0 to 1, 2 to 2 and 3 to 4: A and B are added, the empty one is skipped.
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (comma > start)
            preference->AddStringEx(list.substr(start, comma - start), false);
        start = comma + 1;
    }
}

void CTradePanel::RefreshRouteList()
{
    CAdvComboBox* routes = Combo(kIdRoute);
    if (routes == nullptr)
        return;
    const char market = m_optionPanel ? 'O' : (m_market != 0 ? m_market : 'Q');
    ++m_selfChange;
    GetSystem().FillRouteCombo(routes, 1, market, HasStopGroup(m_style));
    --m_selfChange;
    // The route lists come after the panel at logon: a panel without a route takes the
    // default order's once its list holds it.
    st_DefOrdOpt options;
    GetDefOrdOpt(options);
    char route[64];
    if (routes->GetWindowText().empty() && options.GetRoute(route, sizeof route))
        SetRoute(route);
}

void CTradePanel::OnRouteSelChange()
{
    CAdvComboBox* routes = Combo(kIdRoute);
    if (routes == nullptr)
        return;
    if ((GetTradingFlags() & kSetKeepPrice) == 0)
        SetText(kIdPrice, "");
    const std::string route = routes->GetLBText(routes->GetCurSel());
    // Entries that do not begin with a letter are not taken as routes, and choosing one clears the
    // selection. The cast keeps isalpha defined for characters above 127.
    if (!route.empty() && std::isalpha(static_cast<unsigned char>(route[0])))
        SetRoute(route.c_str());
    else
        routes->SetCurSel(-1);
}

// A usable price implies a limit order, so a market route moves to its limit twin. Text that does
// not read as a price up to kMaxAmount, or reads as 0, changes nothing.
void CTradePanel::OnPriceChange()
{
    double price = 0;
    if (!core::ReadPrice(GetText(kIdPrice), 0, core::kMaxAmount, price) || price == 0)
        return;
    const std::string route = GetText(kIdRoute);
    // MARKET does not end in M and needs its own pair. For the others the last letter is swapped,
    // so a name ABCDM becomes ABCDL; SetRoute leaves the route alone if it finds no such entry.
    if (route == "MARKET")
        SetRoute("LIMIT");
    else if (!route.empty() && route.back() == 'M')
        SetRoute((route.substr(0, route.size() - 1) + "L").c_str());
    if (auto* stopType = qobject_cast<QComboBox*>(Item(kIdStopType)))
    {
        if (stopType->currentIndex() != 1)
            stopType->setCurrentIndex(1);
    }
}

void CTradePanel::OnTifChange()
{
    st_Order scratch{};
    if (scratch.SetTif(GetText(kIdTif).c_str()) == 0)
        return;
    const std::string route = GetText(kIdRoute);
    ++m_selfChange;
    // On INET all-or-none goes only with IOC. Another time in force drops AON to ANY here, while
    // OnAonChange answers a new AON by setting IOC, so the field changed last wins.
    if (StartsWith(route, "INET") && scratch.Tif != st_Order::kTifIoc && GetText(kIdAon) == "AON")
    {
        if (CAdvComboBox* aon = Combo(kIdAon))
            aon->SelectString(-1, "ANY");
    }
    if (StartsWith(route, "SNET") && scratch.Tif < 3)
    {
        if (CAdvComboBox* tif = Combo(kIdTif))
            tif->SelectString(-1, "3Min");
    }
    --m_selfChange;
}

void CTradePanel::OnAonChange()
{
    if (GetText(kIdAon) != "AON" || !StartsWith(GetText(kIdRoute), "INET"))
        return;
    if (CAdvComboBox* tif = Combo(kIdTif))
    {
        ++m_selfChange;
        tif->SelectString(-1, "IOC");
        --m_selfChange;
    }
}

// Decides by name which of price, stop and trail can be edited and how the last two are labelled.
// ENABLE and DISABLE switch the stop list itself; null or an unknown name leaves just the price
// open, with blank labels.
void CTradePanel::ApplyStopType(const char* name)
{
    auto* list = qobject_cast<QComboBox*>(Item(kIdStopType));
    // Taken before the list is switched. Limit and Range open their extra fields only if the list
    // was enabled on entry.
    const bool listEnabled = list != nullptr && list->isEnabled();
    const std::string type = name != nullptr ? name : "";
    auto enable = [this](int id, bool on) {
        if (QWidget* item = Item(id))
            item->setEnabled(on);
    };
    auto labels = [this](const char* stop, const char* trail) {
        SetText(kIdStopLabel, stop);
        SetText(kIdTrailLabel, trail);
    };
    if (type == "ENABLE")
    {
        if (list != nullptr)
            list->setEnabled(true);
        // The nested call has to come after the list is enabled, because it reads that state
        // again: with Range chosen, the price locks and both range fields open.
        ApplyStopType(list != nullptr ? list->currentText().toLatin1().constData() : "Market");
        return;
    }
    bool price = true;
    bool stop = false;
    bool trail = false;
    if (type == "DISABLE")
    {
        if (list != nullptr)
            list->setEnabled(false);
        labels("Trigger Price", "");
    }
    else if (type == "Market")
    {
        labels("Trigger Price", "");
        price = false;
        stop = true;
    }
    else if (type == "Limit")
    {
        labels("Trigger Price", "");
        stop = listEnabled;
    }
    else if (type == "Trailing")
    {
        labels("", "Trailer Price");
        price = false;
        trail = true;
    }
    else if (type == "Range")
    {
        labels("Lo Range", "Hi Range");
        price = false;
        stop = listEnabled;
        trail = listEnabled;
    }
    else
    {
        labels("", "");
    }
    enable(kIdPrice, price);
    enable(kIdStopPrice, stop);
    enable(kIdTrailPrice, trail);
}

int CTradePanel::GetDefOrdOpt(st_DefOrdOpt& options, std::string* section, std::string* key) const
{
    // An option window's panel trades options before a contract is picked too, as its route
    // list says (RefreshRouteList).
    const char market = m_optionPanel ? 'O' : GetMarket();
    return options.Load(market, st_DefOrdOpt::KeyOf(m_defOrdFlags, m_montageSlot), section, key);
}

// Fills the panel from the saved default order. The route goes before time in force and
// all-or-none because SetRoute resets both when the route changes; saved values written before it
// would be lost.
void CTradePanel::ApplyDefOrder()
{
    st_DefOrdOpt options;
    GetDefOrdOpt(options);
    const int shares = options.GetShares();
    char text[64];
    std::snprintf(text, sizeof text, "%d", shares);
    // -1 stands for no saved share count and empties the field.
    SetText(kIdShares, shares == -1 ? "" : text);
    if (options.GetRoute(text, sizeof text))
    {
        SetRoute(text);
        SetPref("");
    }
    if (options.GetTifText(text, sizeof text))
    {
        if (CAdvComboBox* tif = Combo(kIdTif))
        {
            if (tif->SelectString(-1, text) < 0)
                tif->SetWindowText(text);
        }
    }
    options.GetAonText(text, sizeof text);
    if (text[0] != '\0')
    {
        if (CAdvComboBox* aon = Combo(kIdAon))
            aon->SelectString(-1, text);
    }
    if (!IsAccountLocked())
    {
        CAdvComboBox* accounts = Combo(kIdAccount);
        const int account = options.GetAccount();
        if (accounts != nullptr && account == -1)
        {
            // A default order without an account keeps the trader's choice: emptying the
            // field made every instrument change refuse the next order.
            KeepOrTakeAccount();
        }
        else if (accounts != nullptr)
        {
            GetAccountName(account, text);
            if (accounts->SelectString(-1, text) < 0)
                accounts->SetCurSel(0);
            else
                OnAccountChange();
        }
    }
    SetText(kIdPrice, "");
}
