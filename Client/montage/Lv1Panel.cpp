/*
 * Makes the level-1 strip through the one installed maker, kept in a function-local static, and
 * falls back to the empty strip when none is set or it returns null.
 */
#include "Lv1Panel.h"

#include <utility>

namespace {

Lv1Panel::Maker& InstalledMaker()
{
    static Lv1Panel::Maker maker;
    return maker;
}

} // namespace

void Lv1Panel::SetMaker(Maker maker)
{
    InstalledMaker() = std::move(maker);
}

Lv1Panel* Lv1Panel::Create(QWidget* parent)
{
    if (InstalledMaker())
    {
        if (Lv1Panel* panel = InstalledMaker()(parent))
            return panel;
    }
    return new EmptyLv1Panel(parent);
}

int EmptyLv1Panel::GetTickerRect(int* width) const
{
    if (width != nullptr)
        *width = 0;
    return 0;
}
