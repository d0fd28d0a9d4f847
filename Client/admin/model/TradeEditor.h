#pragma once
// What the trade editor decides: the form a trade is shown in, the checks that turn a form
// back into a trade, and what "Commit", "New" and "New Copy" do. It keeps its own copy of the
// loaded trade (TradeID 0: a new one) and sends changes through the order session; the order
// server's stored trade comes back like any other. GUI thread.

#include "st_Trade.h"

#include <cstdint>
#include <string>

// The editor's controls: texts as shown or typed ("" for a list without a selection), the
// date and time pickers as server wall-clock fields, and the check boxes.
struct TradeForm
{
    // Control ids, also the widgets' object names.
    static constexpr int IDC_SIDE = 1188;
    static constexpr int IDC_QTY = 1160;
    static constexpr int IDC_SYMBOL = 1054;
    static constexpr int IDC_PRICE = 1031;
    static constexpr int IDC_ROUTE = 1162;
    static constexpr int IDC_BROKER = 1189;
    static constexpr int IDC_TYPE = 1052;
    static constexpr int IDC_DATE = 1097;
    static constexpr int IDC_TIME = 1197;
    static constexpr int IDC_RRNO = 1128;
    static constexpr int IDC_SOLICIT = 1036;
    static constexpr int IDC_CAPACITY = 1185;
    static constexpr int IDC_COMMISSION = 1191;
    static constexpr int IDC_ACCOUNT = 1150;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ORIG_ACCOUNT = 1192;
    static constexpr int IDC_ORIG_TRADER = 1193;
    static constexpr int IDC_ENTER_TRADER = 1131;
    static constexpr int IDC_PHONE = 1186;
    static constexpr int IDC_EXCH = 1649;
    static constexpr int IDC_EXEC_ID = 1194;
    static constexpr int IDC_STATUS = 1112;
    static constexpr int IDC_LIQUIDITY = 1490;
    static constexpr int IDC_ROUTE_OUT = 1079;
    static constexpr int IDC_BOX = 1078;
    static constexpr int IDC_COVER = 1080;
    static constexpr int IDC_ORDER_ID = 1495;
    static constexpr int IDC_PROPERTIES = 1086;

    // The lists' entries.
    static constexpr const char* kSides[] = {"BUY", "SELL", "SHORT"};
    static constexpr const char* kRoutes[] = {"SOES", "SNET", "ISLD", "DOT",
                                              "ARCA", "BRUT", "HRZG", "NITE"};
    static constexpr const char* kTypes[] = {"CASH", "MARGIN"};
    static constexpr const char* kSolicits[] = {"Discretionary", "UnSolicited"};
    static constexpr const char* kCapacities[] = {"Agent"};
    static constexpr const char* kPhones[] = {"YES", "NO"};
    static constexpr const char* kStatuses[] = {"Open", "Canceled"};

    std::string side;
    std::string qty;
    std::string symbol;
    std::string price;
    std::string route;
    std::string broker;
    std::string type;
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    std::string rrno;
    std::string solicit;
    std::string capacity;
    std::string commission;
    std::string account;
    std::string trader;
    std::string origAccount;
    std::string origTrader;
    std::string enterTrader;
    std::string phone;
    std::string exch;
    std::string execId;
    std::string status;
    bool liquidity = false;
    bool routeOut = false;
    bool boxPosition = false;
    bool cover = false;
    std::string orderId;
    std::string properties;
};

class TradeEditor
{
public:
    // Trade flag bits the form sets besides those st_Trade names.
    static constexpr std::int32_t kPhone = 1 << 13;
    static constexpr std::int32_t kCapacityMask = 3 << 16;
    static constexpr std::int32_t kAgency = 2 << 16;
    static constexpr std::int32_t kCover = 1 << 22;
    static constexpr std::int32_t kRouteOut = 1 << 27;
    static constexpr std::int32_t kBoxPosition = 1 << 29;

    // A failed check: its message, and the control the focus moves to (0: it stays).
    struct Refusal
    {
        std::string message;
        int focus = 0;
    };

    enum class CommitResult
    {
        Refused,  // a check failed (see the refusal)
        NoChange, // "no change!": the dialog closes
        Sent,
        Locked,  // not the user's to commit now
        NotSent, // nothing took the request (see the refusal); the form stays as it was
    };

    // The loaded trade; a new one (TradeID 0) shown in an existing trade's form when
    // prefilled (a fill booked for an order). May the logged-on trader edit (an Admin)?
    TradeEditor(const st_Trade& trade, bool prefilled);

    const st_Trade& Loaded() const { return m_loaded; }
    const std::string& Caption() const { return m_caption; }
    bool Editable() const { return m_editable; }
    // Commit, New and New Copy are offered to an Admin; Commit not after a new trade was
    // sent, until "New" or "New Copy".
    bool CommitEnabled() const { return m_editable && !m_sentNew; }

    // Shows the loaded trade in form: the existing-trade form for a stored or prefilled
    // trade, else the new-trade form. Controls the new-trade form does not name keep their
    // values.
    void FillForm(TradeForm& form);
    // The form's values into target, in the order of the checks; false at the first that
    // fails, with target partly written.
    bool ReadForm(const TradeForm& form, st_Trade& target, Refusal& refusal) const;
    // "Commit": the form read into a copy of the loaded trade and sent with the fields that
    // changed (a stored trade, with its id) or that it has (a new one); the loaded trade stays
    // as it was. mask, when given, gets the mask sent.
    CommitResult Commit(const TradeForm& form, Refusal& refusal, std::uint32_t* mask = nullptr);
    // "New": a cleared trade in the new-trade form.
    void New(TradeForm& form);
    // "New Copy": a cleared trade; the form keeps its values for the next new trade.
    void NewCopy();

    // The other properties of an existing trade, as the read-only box shows them.
    static std::string Properties(const st_Trade& trade);

private:
    st_Trade m_loaded{};
    bool m_prefilled = false;
    bool m_editable = false;
    bool m_sentNew = false;
    std::string m_caption;
};
