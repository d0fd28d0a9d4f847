#pragma once
// The basket window's filter panel: basket, side, symbol, account and route boxes whose
// "Do Filter" picks the orders the grid lists. Enter filters, Escape and "Done" hide the
// panel. GUI thread.

#include "BasketPanel.h"

class QComboBox;
class QLineEdit;
struct BasketFilter;

class CBasketFilterPanel : public BasketPanel
{
public:
    static constexpr int kTemplateId = 391;
    static constexpr int kHeight = 100;
    static constexpr int IDC_DO_FILTER = 1;
    static constexpr int IDC_DONE = 2;
    static constexpr int IDC_RESET = 1462;
    // The five boxes.
    static constexpr int IDC_BASKET = 1463;
    static constexpr int IDC_SIDE = 1464;
    static constexpr int IDC_SYMBOL = 1465;
    static constexpr int IDC_ACCOUNT = 1466;
    static constexpr int IDC_ROUTE = 1467;

    CBasketFilterPanel(frmPerDefOrder& window, QWidget* parent);

    // Refills the basket, route and account lists, keeping the typed texts.
    void FillLists();
    // The filter the boxes give.
    BasketFilter ReadFilter() const;
    void OnDoFilter();
    void OnReset();

    QComboBox* Combo(int id) const;
    QLineEdit* SymbolEdit() const { return m_symbol; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* m_basket;
    QComboBox* m_side;
    QLineEdit* m_symbol;
    QComboBox* m_account;
    QComboBox* m_route;
};
