// Reads the input as a configuration file and loads what the alert and basket subsystems keep
// there: alert items, predefined orders, groups and trigger sets. Every record loaded must
// have an id in range and terminated texts, and saving them all, loading them again and
// saving once more must leave the configuration as the first save left it.
#include "AlertEngine.h"
#include "CAlertManager.h"
#include "CCfgFile.h"
#include "CPerDefOrderManager.h"
#include "CSystem.h"
#include "st_TriggerSet.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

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

class NoLoop : public AlertLoop
{
public:
    void Post(std::function<void()>) override {}
    void Poll(std::function<bool()>) override {}
};

// The whole store as sorted lines.
std::string Dump()
{
    std::vector<std::string> lines;
    CCfgFile& cfg = *Tovalin_GetCfg();
    const char *id, *key, *value;
    for (CfgPosition at = cfg.EnumFirst(&id, &key, &value); at;
         at = cfg.EnumNext(at, &id, &key, &value))
        lines.push_back(std::string(id) + "|" + key + "|" + value);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines)
        out.append(line).push_back('\n');
    return out;
}

// Loads everything, checks it and saves it all back.
void LoadCheckAndSave()
{
    CPerDefOrderManager orders;
    CAlertManager alerts;
    GetSystem().LoadTriggerSets();
    for (auto* node = alerts.m_items.GetFirst(); node; node = alerts.m_items.GetNext(node))
    {
        const st_Alert& item = *node->value;
        Check(item.id == node->key && item.id > 0 && item.id < INT_MAX);
        Check(Terminated(item.name) && Terminated(item.symbol) && Terminated(item.condition) &&
              Terminated(item.soundFile));
        item.SaveCfg();
    }
    Check(alerts.NextId() > 0);
    for (auto* node = orders.m_orders.GetFirst(); node; node = orders.m_orders.GetNext(node))
    {
        const st_PerDefOrder& order = *node->value;
        Check(order.id == node->key && order.id > 0 && order.id < INT_MAX);
        Check(Terminated(order.name) && Terminated(order.symbol) && Terminated(order.account) &&
              Terminated(order.route) && Terminated(order.bkrsym));
        order.SaveCfg();
    }
    for (auto* node = orders.m_groups.GetFirst(); node; node = orders.m_groups.GetNext(node))
    {
        Check(node->value->id == node->key && Terminated(node->value->name));
        node->value->SaveCfg();
    }
    Check(orders.NewOrderId() > 0 && orders.NewGroupId() > 0);
    CLockedIntMap<st_TriggerSet*>& sets = GetSystem().GetTriggerSets();
    for (auto* node = sets.GetFirst(); node; node = sets.GetNext(node))
    {
        Check(node->value->id == node->key && node->key > 0);
        node->value->SaveCfg();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NoLoop loop;
    static AlertEngine engine(loop);
    CAlertManager::SetEvaluator(&engine);
    const int fd = ::memfd_create("triggercfg", 0);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    CCfgFile& cfg = *Tovalin_GetCfg();
    cfg.RmAll();
    cfg.ReadFile(("/proc/self/fd/" + std::to_string(fd)).c_str());
    ::close(fd);

    LoadCheckAndSave();
    const std::string saved = Dump();
    LoadCheckAndSave();
    Check(Dump() == saved);

    cfg.RmAll();
    GetSystem().LoadTriggerSets(); // empties the set store
    CAlertManager::SetEvaluator(nullptr);
    return 0;
}
