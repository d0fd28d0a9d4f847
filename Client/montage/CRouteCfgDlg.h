#pragma once
// "Route Box Setting": which routes the trade panels' route lists offer for each market
// letter ("RouteEquity", one key a letter, the empty key for the rest). Apply writes the shown
// letter's routes and keeps the dialog open; Quit closes it. Built on the stack; GUI thread.

#include <QDialog>

#include <string>

class QComboBox;
class QPlainTextEdit;

class CRouteCfgDlg : public QDialog
{
public:
    static constexpr int IDC_EXCHANGE = 1631;
    static constexpr int IDC_ROUTES = 1388;
    static constexpr int IDC_LETTERS = 1703;
    static constexpr int IDC_FACTORY = 1058;

    // Opens on market letter's routes ("Default" for 0).
    explicit CRouteCfgDlg(char market, QWidget* parent = nullptr);

    // Runs the dialog through the prompt service.
    int Run();
    // How many times Apply wrote routes.
    int GetApplied() const { return m_applied; }

    // The exchange list changed: its letter's routes, one a line.
    void OnExchangeChange();
    // Apply: every line (at most 10 characters) followed by a comma is the letter's new value.
    void accept() override;

    // The "RouteEquity" key of an exchange list entry: its letter, "" for "Default".
    static std::string KeyOf(const std::string& entry);
    // The routes edit's text as it is stored: "ARCAL\nISLDL" gives "ARCAL,ISLDL,".
    static std::string ValueOf(const std::string& lines);

private:
    int m_applied = 0;
    QComboBox* m_exchange;
    QPlainTextEdit* m_routes;
};
