/*
 * Gathers the symbols of level 1 callbacks in a set, so repeated changes of one symbol before the
 * idle pass count once, and hands the set over in Take.
 */
#include "Lv1IdleQueue.h"

#include "CWndFrm.h"
#include "EventBuses.h"

#include <utility>

Lv1IdleQueue::~Lv1IdleQueue()
{
    // The listener was registered with a raw pointer to this queue.
    if (m_listening)
        RemoveLv1Listener(this, &OnLv1);
}

void Lv1IdleQueue::Listen()
{
    if (m_listening)
        return;
    AddLv1Listener(this, &OnLv1);
    m_listening = true;
}

bool Lv1IdleQueue::Take(int pass, std::set<CSymbolData*>& changed)
{
    if (pass != kPass || m_changed.empty())
        return false;
    changed = std::move(m_changed);
    // A moved-from set has no guaranteed content.
    m_changed.clear();
    return true;
}

int Lv1IdleQueue::OnLv1(void* context, CSymbolData* symbol, int /*mask*/)
{
    auto* queue = static_cast<Lv1IdleQueue*>(context);
    if (symbol == nullptr)
        return 0;
    queue->m_changed.insert(symbol);
    queue->m_owner.QueueIdleUpdate(kPass);
    return 0;
}
