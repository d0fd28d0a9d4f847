// The system object's helpers over Qt widgets: window placement and the account list.
#include "CSystem.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

int CSystem::SaveWindowPos(const char* name, QWidget* window)
{
    if (!window)
        return 0;
    // A child's geometry is already in its parent's client coordinates.
    QRect rect = window->geometry();
    // Right and bottom are left plus width and top plus height, since QRect::right() is one less:
    // a child at 500,400 sized 200 by 100 gives 700 and 500.
    WindowPos pos{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    WriteCfgStr(name, "WindowPos", FormatWindowPos(pos).c_str());
    return 1;
}

int CSystem::LoadWindowPos(const char* name, QWidget* window)
{
    WindowPos pos;
    // The window is not touched before the text has parsed, so a refused placement leaves its
    // geometry as it was.
    if (!window || !ParseWindowPos(ReadCfgStr(name, "WindowPos"), pos))
        return 0;
    // A window of its own is not placed in its parent's coordinates, even when it has a parent, so
    // it passes -1 for both sizes.
    QWidget* parent = window->isWindow() ? nullptr : window->parentWidget();
    pos = FitWindowPos(pos, parent ? parent->width() : -1, parent ? parent->height() : -1);
    window->setGeometry(pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top);
    window->update();
    return 1;
}

int CSystem::FillAccountCombo(QComboBox* combo, int traderId, int accountId)
{
    std::vector<std::pair<std::string, std::int32_t>> accounts;
    {
        // Held for the walk alone; names and ids are copied out so that the widget is filled
        // without the lock.
        ScopedLock<CLockedIntMap<st_AccAccess*>> hold(AccAccessStore);
        for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
        {
            const st_AccAccess& access = *node->value;
            if (access.TraderId != traderId)
                continue;
            const st_Account* account = GetAccount(access.AccountId);
            if (account == nullptr || account->IsDeleted())
                continue;
            // The length is bounded because a name may fill its array without a terminator.
            accounts.emplace_back(
                std::string(account->AccName, strnlen(account->AccName, sizeof account->AccName)),
                access.AccountId);
        }
    }
    // Pairs sort by name, then id, which puts equal pairs side by side for unique; two accounts
    // sharing a name both stay.
    std::sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
    combo->clear();
    for (const auto& [name, id] : accounts)
    {
        combo->addItem(QString::fromLatin1(name.c_str()), id);
        if (id == accountId)
            combo->setCurrentIndex(combo->count() - 1);
    }
    // Adding to an empty box can make the first item current, so an unlisted account needs an
    // explicit deselection.
    if (combo->findData(accountId) < 0)
        combo->setCurrentIndex(-1);
    return 1;
}
