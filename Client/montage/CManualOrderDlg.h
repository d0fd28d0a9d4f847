#pragma once
// The manual order form: a trader describes an order for an administrator to handle by hand,
// sends it, cancels it, and sees the manual orders the server sent in the list below. The form
// remembers the order last sent or picked, and learns a sent order's id from its echo. GUI
// thread; a child of its window, owning its controls.

#include "GridOwner.h"
#include "st_ManualOrder.h"

#include <QWidget>

#include <string>

class CManualOrderGrid;
class QComboBox;
class QLabel;
class QLineEdit;

class CManualOrderDlg : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDD = 351;
    static constexpr int IDC_SEND = 1;
    static constexpr int IDC_TYPE = 1052;
    static constexpr int IDC_EXCHANGE = 1034;
    static constexpr int IDC_SIDE = 1035;
    static constexpr int IDC_SHARES = 1688;
    static constexpr int IDC_SYMBOL = 1449;
    static constexpr int IDC_ORDER_TYPE = 1036;
    static constexpr int IDC_PRICE = 1027;
    static constexpr int IDC_CURRENCY = 1686;
    static constexpr int IDC_ACCOUNT = 1690;
    static constexpr int IDC_NOTE = 1086;
    static constexpr int IDC_MESSAGE = 1441;
    static constexpr int IDC_CANCEL_ORDER = 1169;
    static constexpr int IDC_GET_QUOTES = 1691;
    static constexpr int IDC_LIST = 1137;
    // The quotes address template's place for the symbol, and the longest symbol sent there.
    static constexpr const char* kSymbolMark = "%SYMB%";
    static constexpr int kMaxQuoteSymbol = 19;
    // The least price or principal an order may name.
    static constexpr double kLeastPrice = 0.0001;

    explicit CManualOrderDlg(QWidget* parent = nullptr);

    // Fills the list, selects "Stock" and lists the trader's accounts.
    void OnInitDialog();

    // Reads the form into order (zeroed first); false, after "No Account Selected", when no
    // account is selected, or when a field holds what the record cannot take (shares, symbol,
    // price: the refusal on the message line, the form kept as typed).
    bool ReadForm(st_ManualOrder& order);
    // Shows order in the form and makes it the current order.
    void FillForm(const st_ManualOrder& order);

    // Send (also Enter): reads the form and sends it as a new manual order.
    void OnOK();
    // CANCEL: cancels the current order.
    void OnCancelOrder();
    // GetQuotes: opens the configured quote address for the typed symbol.
    void OnGetQuotes();
    // A row was picked: its order fills the form, any other row clears it.
    void OnPickRow(int row);
    long OnGridNotify(const st_GridNotify& notify) override;
    // A manual order record arrived from the server.
    void OnManualOrder(const st_ManualOrder& order);

    // The quote address: the template with every kSymbolMark replaced by the symbol (cut to
    // kMaxQuoteSymbol) percent-encoded; empty when the template is empty.
    static std::string QuotesUrl(const std::string& pattern, const std::string& symbol);

    const st_ManualOrder& GetCurrent() const { return m_current; }
    CManualOrderGrid* GetList() const { return m_list; }
    std::string GetMessage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowMessage(const char* text);
    void FillAccounts();

    CManualOrderGrid* m_list;
    QComboBox* m_type;
    QComboBox* m_exchange;
    QComboBox* m_side;
    QLineEdit* m_shares;
    QLineEdit* m_symbol;
    QComboBox* m_orderType;
    QLineEdit* m_price;
    QComboBox* m_currency;
    QComboBox* m_account;
    QLineEdit* m_note;
    QLabel* m_message;
    st_ManualOrder m_current{};
};
