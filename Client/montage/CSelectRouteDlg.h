#pragma once
// "Select Route": the route and the unwinding strategy with which the risk manager covers
// the selected positions. Lists the limit route of every venue of the order server's route
// lists. The caller attaches a symbol text and record and reads them back itself. Built on
// the stack; GUI thread.

#include <QDialog>

#include <string>
#include <vector>

class CSymbolData;
class QComboBox;

class CSelectRouteDlg : public QDialog
{
public:
    static constexpr int IDC_ROUTES = 1678;
    static constexpr int IDC_STRATEGY = 1679;
    // Strategy indexes.
    static constexpr int kMidPoint = 0;
    static constexpr int kPassively = 1;
    static constexpr int kAggressively = 2;

    explicit CSelectRouteDlg(QWidget* parent = nullptr);

    void SetSymbol(const std::string& text, CSymbolData* symbol);
    const std::string& GetSymbolText() const { return m_symbolText; }
    CSymbolData* GetSymbol() const { return m_symbol; }
    // The route and strategy shown first (-1: none chosen).
    void SetDefaults(const std::string& route, int strategy);

    // Runs the dialog through the prompt service; after IDOK the choice is kept.
    int Run();
    const std::string& GetRoute() const { return m_route; }
    int GetStrategy() const { return m_strategy; }

    void accept() override;

    // Each venue of "RouteEquity" once, as its limit route ("ARCA" and "ARCAL" give "ARCAL"),
    // route classes in key order.
    static std::vector<std::string> ListRoutes();

private:
    std::string m_route;
    int m_strategy = -1;
    std::string m_symbolText;
    CSymbolData* m_symbol = nullptr;
    QComboBox* m_routes;
    QComboBox* m_strategies;
};
