#pragma once
// "Trigger Order": the modal dialog in which the trader attaches to a primary order an order
// the server sends once the primary is completely filled, and changes or deletes it. The form
// and its rules are TriggerOrderForm's; the dialog shows it, passes the trader's input and
// the "FPRICE" / "FSHARE" script commands to it, and follows the server's answers while it is
// open. One is open at a time; runs through the prompt service. GUI thread.

#include "TriggerOrderForm.h"

#include <QDialog>

#include <utility>
#include <vector>

class CMsgLine;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTriggerOrderDlg : public QDialog
{
public:
    static constexpr int kTemplateId = 435;
    static constexpr int IDC_ACCOUNT = 1451;
    static constexpr int IDC_ACTION = 1452;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_SHARES = 1034;
    static constexpr int IDC_POSITION = 1166;
    static constexpr int IDC_PRICE = 1035;
    static constexpr int IDC_ROUTE = 1162;
    static constexpr int IDC_TIF = 1036;
    static constexpr int IDC_STOP_TYPE = 1581;
    static constexpr int IDC_STOP_PRICE = 1040;
    static constexpr int IDC_TRAIL_PRICE = 1041;
    static constexpr int IDC_STOP_LABEL = 1585;
    static constexpr int IDC_TRAIL_LABEL = 1586;
    static constexpr int IDC_SCRIPT = 1841;
    static constexpr int IDC_SEND = 1839;
    static constexpr int IDC_DELETE = 1842;
    static constexpr int IDC_MESSAGE = 1840;

    CTriggerOrderDlg(const st_Order& primary, QWidget* parent);
    ~CTriggerOrderDlg() override;

    // The dialog open now, or null.
    static CTriggerOrderDlg* GetOpen();

    // Opens the dialog modally; IDOK once a trigger order was sent.
    int Run();
    void OnInitDialog();
    void OnSend();
    void OnDelete();
    void OnTriggerOrderEvent(int action, int id, const st_TriggerOrder& record, std::uint32_t mask);

    TriggerOrderForm& GetForm() { return m_form; }
    CMsgLine* GetMsgLine() const { return m_msgLine; }
    QComboBox* GetCombo(int id) const;
    QLineEdit* GetEdit(int id) const;
    QLabel* GetLabel(int id) const;
    QPushButton* GetButton(int id) const;

    void ReadControls();
    void ShowForm();

protected:
    bool event(QEvent* event) override;

private:
    QComboBox* AddCombo(int id, FormCombo& combo, bool editable, int x, int y);
    QLineEdit* AddEdit(int id, int x, int y);
    TriggerOrderForm::Focus FocusOf() const;
    void ShowMessage();

    TriggerOrderForm m_form;
    std::vector<std::pair<QComboBox*, FormCombo*>> m_combos;
    QLineEdit* m_symbol;
    QLineEdit* m_price;
    QLineEdit* m_stopPrice;
    QLineEdit* m_trailPrice;
    QLineEdit* m_script;
    QLabel* m_stopLabel;
    QLabel* m_trailLabel;
    QPushButton* m_send;
    QPushButton* m_delete;
    CMsgLine* m_msgLine;
};
