#pragma once
// Level 1 changes a trading window refreshes on its idle pass rather than at once: while it
// listens, each changed symbol is marked and the window queued for the pass; the window's
// OnIdleUpdate takes the marked symbols in one batch. GUI thread; one per window.

#include <set>

class CSymbolData;
class CWndFrm;

class Lv1IdleQueue
{
public:
    static constexpr int kPass = 2;

    explicit Lv1IdleQueue(CWndFrm& owner) : m_owner(owner) {}
    ~Lv1IdleQueue();
    Lv1IdleQueue(const Lv1IdleQueue&) = delete;
    Lv1IdleQueue& operator=(const Lv1IdleQueue&) = delete;

    // Starts marking level 1 changes (once the window can take its idle pass).
    void Listen();
    // On the queue's pass with symbols marked: moves them to changed and returns true. Any
    // other call returns false and leaves the pass to the window's base class.
    bool Take(int pass, std::set<CSymbolData*>& changed);

private:
    static int OnLv1(void* context, CSymbolData* symbol, int mask);

    CWndFrm& m_owner;
    std::set<CSymbolData*> m_changed;
    bool m_listening = false;
};
