#pragma once
// The basket window's order panel: the predefined-order form, 100 pixels high, in edit mode
// on an order of the grid or in insert mode on a new one. "Update" stores into the order,
// copies the focused attribute to the selected rows and hides the panel; "Add" stores a new
// order into the grid and stays. Enter adds, Escape and "Done" hide. GUI thread.

#include "BasketPanel.h"
#include "PerDefOrderForm.h"
#include "PerDefOrderView.h"

class QComboBox;
class QLineEdit;

class CBasketOrderPanel : public BasketPanel
{
public:
    static constexpr int kTemplateId = 387;
    static constexpr int kHeight = 100;
    static constexpr int IDC_NAME = 1224;
    static constexpr int IDC_BASKET = 1450;
    static constexpr int IDC_ACCOUNT = 1451;
    static constexpr int IDC_ACTION = 1452;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_SHARES = 1034;
    static constexpr int IDC_PRICE = 1035;
    static constexpr int IDC_ROUTE = 1162;
    static constexpr int IDC_STOP_TYPE = 1581;
    static constexpr int IDC_TRIGGER_PRICE = 1036;
    static constexpr int IDC_TRAILER_PRICE = 1037;
    static constexpr int IDC_TRIGGER_LABEL = 1585;
    static constexpr int IDC_TRAILER_LABEL = 1586;
    static constexpr int IDC_TRIGGER_TYPE = 1810;
    static constexpr int IDC_TRIGGERS = 1809;
    static constexpr int IDC_ADD_TRIGGER = 1808;
    static constexpr int IDC_ENABLE = 1382;
    static constexpr int IDC_AUTO_DELETE = 1080;
    static constexpr int IDC_TRIGGERED = 1440;
    static constexpr int IDC_TIF = 1819;
    static constexpr int IDC_ADD = 1;
    static constexpr int IDC_DONE = 2;

    // Focus codes of the grid's column menu.
    static constexpr int kFocusName = 1;
    static constexpr int kFocusSymbol = 2;
    static constexpr int kFocusShares = 3;
    static constexpr int kFocusPrice = 4;
    static constexpr int kFocusRoute = 5;
    static constexpr int kFocusBasket = 6;
    static constexpr int kFocusAccount = 7;
    static constexpr int kFocusTif = 8;

    CBasketOrderPanel(frmPerDefOrder& window, QWidget* parent);

    // Edit mode on the manager's order of id, shown in grid row row.
    void EditOrder(const st_PerDefOrder& order, int row);
    // Insert mode on a new, enabled order.
    void InsertOrder();
    // Refills the basket list (and the others the first time), keeping the texts.
    void FillLists();
    // The control of a focus code takes the focus with its text selected; the code is kept
    // until the next Add / Update.
    void SetFocusCode(int code);
    int GetFocusCode() const { return m_focusCode; }
    // "Add" / "Update".
    void OnAdd();
    bool IsEditMode() const { return m_form.IsEditing(); }

    PerDefOrderForm& GetForm() { return m_form; }
    QComboBox* GetCombo(int id) const;
    QLineEdit* GetEdit(int id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Reset(bool editing);

    PerDefOrderForm m_form{PerDefOrderForm::Host::Panel};
    PerDefOrderView m_view;
    int m_focusCode = 0;
    int m_editedRow = 0;
    bool m_listsFilled = false;
    std::vector<std::string> m_routes;
    std::vector<std::string> m_accounts;
};
