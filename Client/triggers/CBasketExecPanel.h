#pragma once
// The basket window's execution panel: collapsed, a title and the expand icon; expanded, the
// "Long Basket" and "Short Basket" buttons and the common quantity. One widget that switches
// between the two layouts; the options outlive each switch. GUI thread.

#include "BasketPanel.h"
#include "st_PerDefOrder.h"

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

class CBasketExecPanel : public BasketPanel
{
public:
    static constexpr int kCollapsedTemplate = 386;
    static constexpr int kExpandedTemplate = 385;
    static constexpr int IDC_LONG_BASKET = 1781;
    static constexpr int IDC_EXPAND = 1794;
    static constexpr int IDC_SHORT_BASKET = 1795;
    static constexpr int IDC_QUANTITY = 1796;
    static constexpr int IDC_UNIT = 1797;
    static constexpr int IDC_OVERWRITE = 1798;
    static constexpr int IDC_ROUND_LOT = 1799;
    static constexpr int kCollapsedIcon = 381;
    static constexpr int kExpandedIcon = 382;
    static constexpr int kCollapsedHeight = 28;
    static constexpr int kExpandedHeight = 84;

    CBasketExecPanel(frmPerDefOrder& window, QWidget* parent);

    // Collapses (storing the controls' values) or expands (showing the stored options).
    void Toggle();
    bool IsExpanded() const { return m_options.expanded != 0; }
    // The options a run of side uses: read from the controls while expanded; collapsed, no
    // overwrite, no round lot, no quantity and no unit. ownShares: overwrite off. refusal names
    // the quantity when it overwrites and is no number ("" otherwise).
    BasketOptions ReadOptions(int side, bool ownShares, std::string& refusal) const;
    const BasketOptions& GetOptions() const { return m_options; }
    // A control of the layout shown now; null when that layout has none.
    QWidget* Control(int id) const;
    // The unit of a text: "$" 0, "%" 1, "Shares" 2, else -1.
    static int UnitOf(const QString& text);

private:
    void Build();
    void StoreControls();

    BasketOptions m_options;
    QWidget* m_body = nullptr;
};
