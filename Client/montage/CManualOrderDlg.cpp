/*
 * Turns the typed fields into a manual order record and back, and hands records to the order
 * session. Sending checks the form, keeps the record as the current order and passes it on; the
 * server's echo later gives that record its id, without which it cannot be cancelled. Picking a
 * row of the list loads a stored order and makes it current as well. Results and refusals appear
 * on the message line, except a missing account, which raises a message box.
 */
#include "CManualOrderDlg.h"

#include "CManualOrderGrid.h"
#include "COrderSession.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "OrderServerLink.h"
#include "Prompts.h"
#include "TextHelpers.h"
#include "UrlOpener.h"
#include "st_AccAccess.h"
#include "st_Account.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The chosen text itself goes into the record, and FillForm finds the entry again by that text, so
// changing a string here leaves records with the old one unselected.
const char* const kTypes[] = {"Stock", "Bond", "Treasury", "Mutual Fund"};
const char* const kExchanges[] = {"London",      "CME",       "NYSE",      "NASDAQ",   "AMEX",
                                  "CBOT",        "Paris",     "Amsterdam", "Brussels", "Lisbon",
                                  "Xetra",       "Stockholm", "Helsinki",  "Madrid",   "Milan",
                                  "Copenhangen", "Oslo",      "Virt X",    "Canada"};
const char* const kSides[] = {"BUY", "SELL"};
// ReadForm compares these strings to set the order's flags and FillForm selects by them, so all
// three places must agree.
const char* const kOrderTypes[] = {"Market", "Limit", "Stop", "StopLimit"};
const char* const kCurrencies[] = {"USD", "CAD", "EUR", "GBP", "CHF", "AUD", "JPY", "NZD"};

// The array's length is deduced from the argument. The box starts without a selection, so its text
// reads as empty until the trader chooses.
template <std::size_t N> QComboBox* DropList(QWidget* parent, const char* const (&items)[N])
{
    auto* box = new QComboBox(parent);
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(-1);
    return box;
}

std::string Text(const QComboBox* box)
{
    return box->currentText().toLatin1().toStdString();
}

// Latin-1 gives one byte per character, so the lengths checked later are the bytes a record field
// needs.
std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

// Cuts the text to leave room for the terminator: a field of 8 bytes takes 7 characters. Bytes
// behind the terminator are not touched, so the record is zeroed beforehand.
template <std::size_t N> void CopyField(char (&field)[N], const std::string& text)
{
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// A text not in the list gives index -1, which clears the selection instead of keeping the
// previous one.
void SelectText(QComboBox* box, const char* text)
{
    box->setCurrentIndex(box->findText(QString::fromLatin1(text)));
}

} // namespace

CManualOrderDlg::CManualOrderDlg(QWidget* parent)
    : QWidget(parent), m_list(new CManualOrderGrid), m_type(DropList(this, kTypes)),
      m_exchange(DropList(this, kExchanges)), m_side(DropList(this, kSides)),
      m_shares(new QLineEdit(this)), m_symbol(new QLineEdit(this)),
      m_orderType(DropList(this, kOrderTypes)), m_price(new QLineEdit(this)),
      m_currency(DropList(this, kCurrencies)), m_account(new QComboBox(this)),
      m_note(new QLineEdit(this)), m_message(new QLabel(this))
{
    // The grid is created without a parent in the initializer list; from here on the dialog owns
    // and deletes it.
    m_list->setParent(this);
    m_list->SetOwner(this);
    m_account->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_symbol->setMaxLength(kMaxQuoteSymbol);
    auto* send = new QPushButton(QStringLiteral("Send"), this);
    auto* cancel = new QPushButton(QStringLiteral("CANCEL"), this);
    auto* quotes = new QPushButton(QStringLiteral("GetQuotes"), this);
    const struct
    {
        QWidget* widget;
        int id;
    } items[] = {
        {m_type, IDC_TYPE},         {m_exchange, IDC_EXCHANGE}, {m_side, IDC_SIDE},
        {m_shares, IDC_SHARES},     {m_symbol, IDC_SYMBOL},     {m_orderType, IDC_ORDER_TYPE},
        {m_price, IDC_PRICE},       {m_currency, IDC_CURRENCY}, {m_account, IDC_ACCOUNT},
        {m_note, IDC_NOTE},         {m_message, IDC_MESSAGE},   {send, IDC_SEND},
        {cancel, IDC_CANCEL_ORDER}, {quotes, IDC_GET_QUOTES},   {m_list, IDC_LIST}};
    for (const auto& item : items)
        controls::SetDlgCtrlID(item.widget, item.id);

    auto* form = new QGridLayout;
    const struct
    {
        const char* label;
        QWidget* widget;
    } fields[] = {{"Type:", m_type},
                  {"Exchange", m_exchange},
                  {"Side ", m_side},
                  {"Share", m_shares},
                  {"Symb/Cusip", m_symbol},
                  {"OrderType", m_orderType},
                  {"Price or Principle", m_price},
                  {"Settlement", m_currency},
                  {"Account:", m_account}};
    int at = 0;
    for (const auto& field : fields)
    {
        // Three label and control pairs go on a row: field 4 lands on row 1, in columns 2 and 3.
        // The nine fields fill rows 0 to 2, which is why the note has row 3.
        form->addWidget(new QLabel(QString::fromLatin1(field.label), this), at / 3, at % 3 * 2);
        form->addWidget(field.widget, at / 3, at % 3 * 2 + 1);
        ++at;
    }
    form->addWidget(new QLabel(QStringLiteral("Note:"), this), 3, 0);
    form->addWidget(m_note, 3, 1, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    buttons->addWidget(quotes);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_list, 1);

    connect(send, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancelOrder(); });
    connect(quotes, &QPushButton::clicked, this, [this] { OnGetQuotes(); });
    // Comes last, as it fills controls that must already exist.
    OnInitDialog();
}

// Of the drop-down lists only the type gets a preset. The account stays unselected, so ReadForm
// refuses until the trader picks one.
void CManualOrderDlg::OnInitDialog()
{
    m_list->Init();
    m_list->Refill();
    SelectText(m_type, "Stock");
    FillAccounts();
}

// Rebuilds the box from the access entries of this trader that have flag bit 0 set and whose
// account is found and open. The store stays locked for the whole walk, so no path may leave
// between Lock and Unlock.
void CManualOrderDlg::FillAccounts()
{
    m_account->clear();
    const std::int32_t me = GetSystem().GetTraderID();
    AccAccessStore.Lock();
    for (auto* node = AccAccessStore.GetFirst(); node; node = AccAccessStore.GetNext(node))
    {
        const st_AccAccess& entry = *node->value;
        if (entry.TraderId != me || (entry.AccFlags & 0x1) == 0)
            continue;
        const st_Account* account = GetAccount(entry.AccountId);
        if (account == nullptr || !account->IsOpen())
            continue;
        // An account without a name is shown by its number; the longest 32-bit value takes 11
        // characters and fits.
        char name[16];
        if (!GetAccountName(entry.AccountId, name))
            std::snprintf(name, sizeof name, "%d", entry.AccountId);
        // The id travels as item data, because the shown name cannot be turned back into it.
        // ReadForm and FillForm both rely on this.
        m_account->addItem(QString::fromLatin1(name), entry.AccountId);
    }
    AccAccessStore.Unlock();
    m_account->model()->sort(0);
    // Qt selects the first item added to an empty box, so the selection is cleared to keep an
    // order from going to an account nobody chose.
    m_account->setCurrentIndex(-1);
}

bool CManualOrderDlg::ReadForm(st_ManualOrder& order)
{
    order = {};
    if (m_account->currentIndex() < 0)
    {
        platform::MessageBox("No Account Selected");
        return false;
    }
    // What the record cannot hold is refused, not cut or read as 0.
    const std::string type = Text(m_orderType);
    // Trimming makes a price of blanks count as empty, which a market order may have.
    const std::string priceText = Trimmed(Text(m_price));
    core::FieldReader read;
    std::string symbol;
    double price = 0;
    // The reader gathers the outcome of the checks, and Ok is asked once after the last of them.
    read.Whole("Share", Text(m_shares), order.Shares, 1);
    read.Symbol("Symb/Cusip", Text(m_symbol), symbol, sizeof order.Symbol - 1);
    // A market order may leave its price to the desk.
    if (type != "Market" || !priceText.empty())
    {
        // The number serves the check alone; the record takes the text as typed, so "12.50" does
        // not become "12.5".
        read.Price("Price or Principle", priceText, price, kLeastPrice);
        read.Check(priceText.size() < sizeof order.PriceText,
                   "Price or Principle: at most " + std::to_string(sizeof order.PriceText - 1) +
                       " characters");
    }
    if (!read.Ok())
    {
        ShowMessage(read.Refusal().c_str());
        // Shares may already have been written, so the record is zeroed again and the caller gets
        // no half-read order.
        order = {};
        return false;
    }
    // The flags start from this plain assignment; the side and order type are added to it below.
    order.Flag = st_ManualOrder::kSending;
    CopyField(order.SecType, Text(m_type));
    CopyField(order.Exchange, Text(m_exchange));
    CopyField(order.Symbol, symbol);
    CopyField(order.PriceText, priceText);
    CopyField(order.Currency, Text(m_currency));
    CopyField(order.Note, Text(m_note));
    if (strcasecmp(Text(m_side).c_str(), "BUY") == 0)
        order.Flag |= st_ManualOrder::kBuy;
    // Two bits encode four types: Market sets kMarket, Stop sets both, StopLimit sets kStop alone
    // and Limit neither. FillForm decodes the same table.
    if (type == "Market")
        order.Flag |= st_ManualOrder::kMarket;
    else if (type == "Stop")
        order.Flag |= st_ManualOrder::kStop | st_ManualOrder::kMarket;
    else if (type == "StopLimit")
        order.Flag |= st_ManualOrder::kStop;
    order.Account = m_account->currentData().toInt();
    return true;
}

// The reverse of ReadForm. An account that is not in the box leaves it unselected, so sending such
// an order again first requires a choice of account.
void CManualOrderDlg::FillForm(const st_ManualOrder& order)
{
    SelectText(m_type, order.SecType);
    SelectText(m_exchange, order.Exchange);
    SelectText(m_side, (order.Flag & st_ManualOrder::kBuy) ? "BUY" : "SELL");
    m_shares->setText(QString::number(order.Shares));
    m_symbol->setText(QString::fromLatin1(order.Symbol));
    const bool stop = (order.Flag & st_ManualOrder::kStop) != 0;
    const bool market = (order.Flag & st_ManualOrder::kMarket) != 0;
    SelectText(m_orderType, stop ? (market ? "Stop" : "StopLimit") : market ? "Market" : "Limit");
    m_price->setText(QString::fromLatin1(order.PriceText));
    SelectText(m_currency, order.Currency);
    m_note->setText(QString::fromLatin1(order.Note));
    m_account->setCurrentIndex(m_account->findData(order.Account));
    // The id comes along, so CANCEL then acts on the picked order. A blank record brings id 0 and
    // leaves nothing to cancel.
    m_current = order;
}

void CManualOrderDlg::OnOK()
{
    st_ManualOrder order;
    if (!ReadForm(order))
        return;
    order.Trader = GetSystem().GetTraderID();
    // Stored before the send and with id 0, which is the state OnManualOrder looks for when the
    // echo arrives. After a failed send it stays so, and CANCEL answers "No order".
    m_current = order;
    // The session is not asked to send unless the link is logged on; either failure gives the same
    // message.
    if (!net::GetOrderServerLink().IsLoggedOn() || !COrderSession().SendManualOrder(order))
    {
        ShowMessage("Order server is not connected!");
        return;
    }
    ShowMessage("New Order sent!");
}

void CManualOrderDlg::OnCancelOrder()
{
    // The id is 0 until the echo arrives, so a cancel pressed right after sending is refused here.
    // A cancel that goes out shows no message.
    if (m_current.ID == 0)
    {
        ShowMessage("No order");
        return;
    }
    // A cancel asked while the link is down would be dropped without a word.
    if (!COrderSession().CancelManualOrder(m_current.ID))
        ShowMessage("Order server is not connected!");
}

std::string CManualOrderDlg::QuotesUrl(const std::string& pattern, const std::string& symbol)
{
    if (pattern.empty())
        return {};
    std::string encoded;
    const std::string cut = symbol.substr(0, kMaxQuoteSymbol);
    // The bytes are taken as unsigned because isalnum is undefined for negative values, which a
    // plain char above 127 could give.
    for (unsigned char c : cut)
    {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            encoded += static_cast<char>(c);
        else
        {
            char hex[4];
            // One byte gives two hex digits, so four chars hold the percent sign, the digits and
            // the terminator: "AB/C" becomes "AB%2FC".
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    std::string url = pattern;
    const std::string mark = kSymbolMark;
    // The search goes on behind the inserted symbol, so replaced text is not scanned again and a
    // template with two marks gets both filled.
    for (std::size_t at = url.find(mark); at != std::string::npos;
         at = url.find(mark, at + encoded.size()))
        url.replace(at, mark.size(), encoded);
    return url;
}

void CManualOrderDlg::OnGetQuotes()
{
    const std::string url = QuotesUrl(GetSystem().ReadCfgStr("Link", "GetQuotes"), Text(m_symbol));
    // Only an empty template gives an empty address. With no symbol typed, the page still opens,
    // with the mark taken out.
    if (url.empty())
    {
        ShowMessage("No quote address is set (\"Link\"/\"GetQuotes\")");
        return;
    }
    platform::OpenUrl(url);
}

void CManualOrderDlg::OnPickRow(int row)
{
    // Leaves out heading rows and clicks outside the rows: with one fixed row out of five, rows 1
    // to 4 pass.
    if (row < m_list->GetFixedRowCount() || row >= m_list->GetRowCount())
        return;
    // The first cell's data is the key to the stored order, so the form is filled from the store
    // and not from the grid's texts.
    const st_ManualOrder* order =
        GetManualOrder(static_cast<std::int32_t>(m_list->GetItemData(row, 0)));
    if (order && order->Kind == st_ManualOrder::kKindOrder)
        FillForm(*order);
    else
        FillForm(st_ManualOrder{});
}

// Clicks count only when they come from this dialog's own list; other notifications are ignored,
// with the same result of 0.
long CManualOrderDlg::OnGridNotify(const st_GridNotify& notify)
{
    if (notify.hwndFrom == m_list && notify.code == controls::kGridNotifyClick)
        OnPickRow(notify.iRow);
    return 0;
}

void CManualOrderDlg::OnManualOrder(const st_ManualOrder& order)
{
    // The echo of the order sent from here carries its id.
    if (m_current.ID == 0 && order.Account == m_current.Account &&
        std::strcmp(order.Symbol, m_current.Symbol) == 0 && order.Shares == m_current.Shares)
        m_current.ID = order.ID;
    // The list takes each record that arrives, whether or not it matched the current order.
    m_list->SetRow(order);
}

std::string CManualOrderDlg::GetMessage() const
{
    return m_message->text().toLatin1().toStdString();
}

void CManualOrderDlg::ShowMessage(const char* text)
{
    m_message->setText(QString::fromLatin1(text));
}

// Both Enter keys send from wherever the key reaches the dialog. Escape is consumed here, so it
// does not travel on to the parent window.
void CManualOrderDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
