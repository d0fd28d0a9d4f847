#pragma once
// The basket window's tool bar: icons that show or hide the order, loader and filter panels and run
// a long or short basket with the orders' own quantities. GUI thread.

#include "BasketPanel.h"

class QToolButton;

class CBasketToolbarPanel : public BasketPanel
{
public:
    static constexpr int kTemplateId = 401;
    static constexpr int IDC_ORDER = 1802;
    static constexpr int IDC_LOAD = 1803;
    static constexpr int IDC_LONG = 1804;
    static constexpr int IDC_SHORT = 1805;
    static constexpr int IDC_FILTER = 1806;
    // Icons: shown while the panel is hidden / while it is shown.
    static constexpr int kFilterIcons[2] = {395, 402};
    static constexpr int kOrderIcons[2] = {398, 405};
    static constexpr int kLoadIcons[2] = {397, 403};
    static constexpr int kLongIcon = 399;
    static constexpr int kShortIcon = 400;

    CBasketToolbarPanel(frmPerDefOrder& window, QWidget* parent);

    // Shows the icon of a panel's state on button id.
    void SetIcon(int id, bool panelShown);
    int GetIcon(int id) const;
    QToolButton* Button(int id) const;

private:
    QToolButton* AddButton(int id, const char* text, int icon, int x);
};
