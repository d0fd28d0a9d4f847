/*
 * Hands out level-2 panels from one installed maker, or the blank area when it is unset or returns
 * null; the base constructor loads the settings, so both kinds start configured.
 */
#include "Lv2Panel.h"

#include "CSystem.h"

#include <utility>

namespace {

Lv2Panel::Maker& InstalledMaker()
{
    static Lv2Panel::Maker maker;
    return maker;
}

} // namespace

void Lv2Panel::SetMaker(Maker maker)
{
    InstalledMaker() = std::move(maker);
}

Lv2Panel* Lv2Panel::Create(QWidget* parent)
{
    if (InstalledMaker())
    {
        if (Lv2Panel* panel = InstalledMaker()(parent))
            return panel;
    }
    return new BlankLv2Panel(parent);
}

Lv2Panel::Lv2Panel(QWidget* parent) : QWidget(parent)
{
    m_settings.Load(GetSystem());
    for (double& weight : m_weights)
        weight = 100.0;
}
