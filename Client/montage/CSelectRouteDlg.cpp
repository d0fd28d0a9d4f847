/*
 * Offers the limit routes found in the configuration together with three unwinding strategies and
 * keeps the pair the user confirms. SetDefaults stores the choice to show first, Run rebuilds the
 * route list, selects that choice and goes modal, and accept writes the combos back into the same
 * two members. SetDefaults therefore has to come before Run, and a cancelled run leaves the
 * defaults in place.
 */
#include "CSelectRouteDlg.h"

#include "CCfgFile.h"
#include "CSystem.h"
#include "DlgItem.h"
#include "QtPrompts.h"
#include "st_Order.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <map>

CSelectRouteDlg::CSelectRouteDlg(QWidget* parent)
    : QDialog(parent), m_routes(new QComboBox(this)), m_strategies(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Select Route"));
    // The order of these texts is the strategy index: 0, 1 and 2 have to match kMidPoint,
    // kPassively and kAggressively.
    m_strategies->addItems(
        {QStringLiteral("Mid point"), QStringLiteral("Passively"), QStringLiteral("Aggressively")});
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    controls::SetDlgCtrlID(m_routes, IDC_ROUTES);
    controls::SetDlgCtrlID(m_strategies, IDC_STRATEGY);
    controls::SetDlgCtrlID(ok, IDOK);
    controls::SetDlgCtrlID(cancel, IDCANCEL);
    ok->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Available routes:"), m_routes);
    form->addRow(QStringLiteral("Unwinding strategy:"), m_strategies);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CSelectRouteDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CSelectRouteDlg::reject);
}

void CSelectRouteDlg::SetSymbol(const std::string& text, CSymbolData* symbol)
{
    m_symbolText = text;
    m_symbol = symbol;
}

void CSelectRouteDlg::SetDefaults(const std::string& route, int strategy)
{
    m_route = route;
    m_strategy = strategy;
}

std::vector<std::string> CSelectRouteDlg::ListRoutes()
{
    // The map sorts the route classes by key, which fixes the order of the routes; a key met twice
    // keeps its last list.
    std::map<std::string, std::string> lists;
    CCfgFile& cfg = *Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    for (CfgPosition at = cfg.EnumFirst(&id, &key, &value); at;
         at = cfg.EnumNext(at, &id, &key, &value))
    {
        if (std::strcmp(id, "RouteEquity") == 0)
            lists[key] = value;
    }
    std::vector<std::string> routes;
    for (const auto& [routeClass, list] : lists)
    {
        std::size_t start = 0;
        while (start < list.size())
        {
            // The last name has no comma after it, so npos is cut to the list's length. "AB,CDE"
            // gives comma 2 and start 3, then comma 6 and start 7, which ends the loop.
            std::size_t comma = std::min(list.find(',', start), list.size());
            const std::string name = list.substr(start, comma - start);
            start = comma + 1;
            // A throwaway order lets SetRoute judge the name; empty and refused names are skipped.
            st_Order scratch{};
            if (name.empty() || !scratch.SetRoute(name.c_str()))
                continue;
            const std::string limit = std::string(scratch.route) + "L";
            if (std::find(routes.begin(), routes.end(), limit) == routes.end())
                routes.push_back(limit);
        }
    }
    return routes;
}

int CSelectRouteDlg::Run()
{
    m_routes->clear();
    for (const std::string& route : ListRoutes())
        m_routes->addItem(QString::fromLatin1(route.c_str()));
    // findText gives -1 for a route not in the list, which leaves the combo blank. Without this
    // call the first route added would stand selected.
    m_routes->setCurrentIndex(m_routes->findText(QString::fromLatin1(m_route.c_str())));
    m_strategies->setCurrentIndex(m_strategy >= 0 && m_strategy < m_strategies->count() ? m_strategy
                                                                                        : -1);
    return platform::ExecModal(*this);
}

void CSelectRouteDlg::accept()
{
    // Stored before QDialog::accept ends the modal loop. With nothing chosen the route becomes
    // empty and the strategy -1.
    m_route = m_routes->currentText().toLatin1().toStdString();
    m_strategy = m_strategies->currentIndex();
    QDialog::accept();
}
