#pragma once
// The administrator filter: a trader login name and an account name typed once and sent to the
// ticked windows: the account, trader and access-rights editors when they are open, and every
// open order, trade or position window (one is opened when none is). The ".." buttons open the
// window of their kind first. The view keeps no state; it reads its controls on each press.
// GUI thread; owns its controls.

#include <QWidget>

#include <string>

class viewAdmFilter : public QWidget
{
public:
    static constexpr int IDD = 330;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1150;
    static constexpr int IDC_USE_ACCOUNT = 1602;
    static constexpr int IDC_USE_LOGON = 1079;
    static constexpr int IDC_USE_LINKS = 1603;
    static constexpr int IDC_USE_ORDERS = 1268;
    static constexpr int IDC_USE_TRADES = 1604;
    static constexpr int IDC_USE_POSITION = 1081;
    static constexpr int IDC_OPEN_ACCOUNT = 1020;
    static constexpr int IDC_OPEN_ORDERS = 1021;
    static constexpr int IDC_OPEN_LOGON = 1022;
    static constexpr int IDC_OPEN_TRADES = 1023;
    static constexpr int IDC_OPEN_LINKS = 1024;
    static constexpr int IDC_OPEN_POSITION = 1025;
    static constexpr int IDC_FILTER = 1601;
    // The shell's commands of the editors that ".." opens.
    static constexpr int ID_ACCOUNTS = 32861;
    static constexpr int ID_TRADER_LOGONS = 32872;
    static constexpr int ID_TRADING_CONTROL = 32867;

    // The windows the filter reaches.
    enum class Target
    {
        Links,
        Account,
        Logon,
        Trades,
        Orders,
        Position
    };

    viewAdmFilter();

    // "Filter": every ticked window, in the order links, account, logon, trades, orders,
    // position.
    void OnOpen();
    // "..": the window of that kind, opened first (a management window always anew, and not
    // before the order logon), then given the names.
    void OnOpenWindow(Target target);

    QWidget* Item(int id) const;
    QSize sizeHint() const override;

private:
    std::string Text(int id) const;
    bool IsTicked(int id) const;
    // Sends the names to the open editor of the kind; false when it is not open.
    bool SendToEditor(Target target, const std::string& trader, const std::string& account);
    // Re-queries every open window of the kind, or opens one when none is.
    void SendToWindows(Target target, const std::string& trader, const std::string& account);
    // A new window of the kind, queried for the names.
    static void OpenWindow(Target target, const std::string& trader, const std::string& account);
};
