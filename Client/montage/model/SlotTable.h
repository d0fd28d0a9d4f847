#pragma once
// A fixed row of slots that windows occupy: a new window takes the first free slot, a window
// restored from a desktop moves to its stored slot, a closing window frees its own. The
// program-wide montage table is one of these. Holds references it does not own; GUI thread.

#include <array>

template <class T, int N> class SlotTable
{
public:
    static constexpr int kSlots = N;

    T* At(int slot) const { return IsSlot(slot) ? m_slots[slot] : nullptr; }
    static bool IsSlot(int slot) { return slot >= 0 && slot < N; }

    // The first free slot, now holding item; -1 when every slot is taken.
    int Take(T* item)
    {
        for (int i = 0; i < N; ++i)
        {
            if (m_slots[i] == nullptr)
            {
                m_slots[i] = item;
                return i;
            }
        }
        return -1;
    }

    // Moves item from slot current to slot wanted when wanted is free; a taken slot leaves it
    // where it is, so it never ends up without one. Returns the slot item holds afterwards.
    int Move(T* item, int current, int wanted)
    {
        if (!IsSlot(wanted) || wanted == current || m_slots[wanted] != nullptr)
            return current;
        Free(item, current);
        m_slots[wanted] = item;
        return wanted;
    }

    void Free(T* item, int slot)
    {
        if (IsSlot(slot) && m_slots[slot] == item)
            m_slots[slot] = nullptr;
    }

    // The item of the first occupied slot, or null.
    T* First() const
    {
        for (T* item : m_slots)
        {
            if (item != nullptr)
                return item;
        }
        return nullptr;
    }

    // The item of the next occupied slot after slot, wrapping past the last; null when none.
    T* NextAfter(int slot) const
    {
        for (int step = 1; step <= N; ++step)
        {
            const int i = ((slot < 0 ? -1 : slot) + step) % N;
            if (m_slots[i] != nullptr)
                return m_slots[i];
        }
        return nullptr;
    }

private:
    std::array<T*, N> m_slots{};
};
