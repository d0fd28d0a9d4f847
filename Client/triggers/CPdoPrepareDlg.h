#pragma once
// The "Order Prepare" dialog: edits a copy of one predefined order; OK applies the form's
// rules (PdoPrepareForm) and keeps the dialog open with a message when one fails. "..." opens
// "Basket define". Modal, through the prompt service; GUI thread.

#include "st_PerDefOrder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CPdoPrepareDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 264;
    static constexpr int IDC_NAME = 1224;
    static constexpr int IDC_BASKET = 1450;
    static constexpr int IDC_BASKETS = 1454;
    static constexpr int IDC_ACCOUNT = 1451;
    static constexpr int IDC_ACTION = 1452;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_SHARES = 1034;
    static constexpr int IDC_PRICE = 1035;
    static constexpr int IDC_ROUTE = 1162;
    static constexpr int IDC_ENABLE = 1382;
    static constexpr int IDC_AUTODELETE = 1080;
    static constexpr int IDC_TRIGGERED = 1440;

    explicit CPdoPrepareDlg(QWidget* parent);

    void SetOrder(const st_PerDefOrder& order);
    // The edited copy; changed only by an OK that passed.
    const st_PerDefOrder& GetOrder() const { return m_order; }
    int Run();

    void FillForm();
    void OnRouteChange();
    void OnBaskets();
    void OnOK();

    QComboBox* GetCombo(int id) const;
    QLineEdit* GetEdit(int id) const;
    QCheckBox* GetCheck(int id) const;

private:
    st_PerDefOrder m_order;
    bool m_accepted = false;
};
