// The system object's helpers over Qt widgets: window placement and the account list.
#include "CAdvComboBox.h"
#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int CSystem::SaveWindowPos(const char* name, QWidget* window)
{
    if (!window)
        return 0;
    // A child's geometry is already in its parent's client coordinates.
    QRect rect = window->geometry();
    WindowPos pos{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    WriteCfgStr(name, "WindowPos", FormatWindowPos(pos).c_str());
    return 1;
}

int CSystem::LoadWindowPos(const char* name, QWidget* window)
{
    WindowPos pos;
    if (!window || !ParseWindowPos(ReadCfgStr(name, "WindowPos"), pos))
        return 0;
    QWidget* parent = window->isWindow() ? nullptr : window->parentWidget();
    pos = FitWindowPos(pos, parent ? parent->width() : -1, parent ? parent->height() : -1);
    window->setGeometry(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top);
    window->update();
    return 1;
}

int CSystem::FillAccountCombo(QWidget* combo, int kind, int traderId, int accountId)
{
    std::vector<std::string> names;
    std::string selected;
    {
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            const st_AccAccess& access = *node->value;
            if (access.TraderId != traderId)
                continue;
            const st_Account* account = GetAccount(access.AccountId);
            if (account == nullptr || account->IsDeleted())
                continue;
            names.emplace_back(account->AccName,
                               strnlen(account->AccName, sizeof account->AccName));
            if (access.AccountId == accountId)
                selected = names.back();
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    CComboAdapter box(combo, kind);
    box.ResetContent();
    int index = -1;
    for (const std::string& name : names)
    {
        const int at = box.AddString(name);
        if (name == selected)
            index = at;
    }
    box.SetCurSel(index);
    return 1;
}
