#pragma once
// "Trigger Editting": the modal dialog in which the orders window's trigger menu creates a new
// predefined order to attach to an order, or edits one that is such a trigger. The form and
// its rules are PerDefOrderForm's; the dialog shows it and passes the trader's input to it.
// "Add" / "Update" closes the dialog with IDOK once the order is stored; a refused form keeps
// it open. Runs through the prompt service. GUI thread.

#include "PerDefOrderForm.h"
#include "PerDefOrderView.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTriggerEditDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 409;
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

    // Result codes.
    static constexpr int kNone = -1;
    static constexpr int kUpdated = 1;
    static constexpr int kAdded = 2;

    explicit CTriggerEditDlg(QWidget* parent);

    // The predefined order to edit (the caller's; null: a new one).
    void SetOrder(const st_PerDefOrder* order) { m_order = order; }
    // IDOK once an order was stored.
    int Run();
    void OnInitDialog();
    // "Add" / "Update".
    void OnOK();
    // "Done" and Escape.
    void reject() override;

    int GetResultCode() const { return m_result; }
    int GetOrderId() const { return m_orderId; }
    bool IsEditMode() const { return m_editMode; }
    PerDefOrderForm& GetForm() { return m_form; }
    QComboBox* GetCombo(int id) const;
    QLineEdit* GetEdit(int id) const;
    QLabel* GetLabel(int id) const;
    QPushButton* GetButton(int id) const;

    // The controls' input into the form, and the form back into the controls.
    void ReadControls();
    void ShowForm();

private:
    PerDefOrderForm m_form{PerDefOrderForm::Host::Dialog};
    PerDefOrderView m_view;
    const st_PerDefOrder* m_order = nullptr;
    int m_result = kNone;
    int m_orderId = 0;
    bool m_editMode = false;
    QLineEdit* m_name = nullptr;
};
