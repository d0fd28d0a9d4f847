/*
 * Builds the form for one account's risk settings and moves values between its widgets and a
 * RiskForm, while m_editor judges what is taken in or sent out. The tables kFields and kChecks
 * drive the creation, filling and reading of the same widgets, which are found again by control id
 * through Item. Stored data comes in at OnInitDialog and later through OnRiskChanged, which hands
 * it to Apply and on to the Show methods. Edits stay in the widgets until OnUpdate reads the form
 * and passes it to the editor. The listener is added once the widgets exist and removed in the
 * destructor.
 */
#include "CSymRiskLimitDlg.h"

#include "CGridCtrl.h"
#include "DlgItem.h"
#include "EventBuses.h"
#include "Prompts.h"
#include "st_AccRisk.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>

namespace {

// One text box of the limits. The id names both the widget and the string that RiskForm::Text
// returns, so filling and reading use the same key.
struct LimitField
{
    int id;
    const char* label;
    // Null leaves the label and the box without a tooltip.
    const char* tip;
};

// Table order is screen order, two fields to a row. A new entry needs an id that RiskForm::Text
// accepts, because showing and reading both loop over this table.
const LimitField kFields[] = {
    {RiskForm::IDC_MAX_LOSS, "MaxLoss", "When NET PL reaches this value, disallow new orders."},
    {RiskForm::IDC_MAX_SHARE, "MaxShare", "Maximum total shares can be traded in this day."},
    {RiskForm::IDC_TOTAL_SHARE, "TotalShare", "Maximum position for ALL symbols."},
    {RiskForm::IDC_SHARE_SYMB, "Share/Symb", "Maximum position can be held per symbol."},
    {RiskForm::IDC_TOTAL_SYMBOLS, "TotalSymbols",
     "Total # of symbols can be traded at the same time"},
    {RiskForm::IDC_MAX_UNREAL, "Max UnReal", nullptr},
    {RiskForm::IDC_START_TIME, "StartTime", "Starting time to allow trading (HH:MM:SS)"},
    {RiskForm::IDC_STOP_TIME, "StopTime", "Ending time to allow trading (HH:MM:SS)"},
    {RiskForm::IDC_MAX_MKT, "Max Mkt Ord", nullptr},
    {RiskForm::IDC_MAX_LMT, "Max Lmt Ord", nullptr},
};

struct CheckBox
{
    int id;
    const char* label;
    // A pointer to member lets one loop set the boxes from a form and another write them back,
    // with no branch per option.
    bool RiskForm::*flag;
};

const CheckBox kChecks[] = {
    {RiskForm::IDC_ENABLE, "Enable", &RiskForm::enable},
    {RiskForm::IDC_UNWIND, "Unwind all position at 3:59PM.", &RiskForm::unwind},
    {RiskForm::IDC_DISCRETIONARY, "Discrationary", &RiskForm::discretionary},
    {RiskForm::IDC_NO_BRANCH_CROSS, "No Branch Cross Order", &RiskForm::noBranchCross},
};

QPushButton* Button(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    controls::SetDlgCtrlID(button, id);
    return button;
}

CGridCtrl* MakeGrid(QWidget* parent, int id, std::span<const char* const> headings)
{
    auto* grid = new CGridCtrl;
    grid->Create(CRect(0, 0, 300, 160), parent, id);
    grid->SetEditable(true);
    grid->SetHeaderSort(true);
    grid->SetColumnCount(static_cast<int>(headings.size()));
    // Row 0 holds the headings and is fixed, so data starts at row 1. The row has to exist before
    // its texts are set.
    grid->SetFixedRowCount(1);
    grid->SetRowCount(1);
    for (std::size_t col = 0; col < headings.size(); ++col)
        grid->SetItemText(0, static_cast<int>(col), headings[col]);
    grid->AutoSizeColumns();
    grid->setMinimumSize(300, 160);
    return grid;
}

// Replaces the data rows of a grid. N follows from the row type, and edits that were not sent go
// away with the old rows.
template <std::size_t N>
void FillGrid(CGridCtrl* grid, const std::vector<std::array<std::string, N>>& rows)
{
    // Cutting back to one row drops the old data and keeps the headings; without it a second call
    // would add to the rows of the first.
    grid->SetRowCount(1);
    for (const auto& row : rows)
    {
        const int at = grid->InsertRow("");
        for (std::size_t col = 0; col < N; ++col)
            grid->SetItemText(at, static_cast<int>(col), row[col].c_str());
    }
    grid->AutoSizeColumns();
    grid->Refresh();
}

// N can't be deduced from a grid, so the caller names it. Cells come back as typed, and a row that
// was added but left blank is returned too.
template <std::size_t N> std::vector<std::array<std::string, N>> ReadGrid(const CGridCtrl* grid)
{
    std::vector<std::array<std::string, N>> rows;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
    {
        std::array<std::string, N> cells;
        for (std::size_t col = 0; col < N; ++col)
            cells[col] = grid->GetItemText(row, static_cast<int>(col));
        rows.push_back(cells);
    }
    return rows;
}

} // namespace

// Gives each looked-up widget its control id. The other methods rely on that, since they cast and
// use the result of Item without a null test.
CSymRiskLimitDlg::CSymRiskLimitDlg(std::int32_t accountId, QWidget* parent)
    : QWidget(parent), m_editor(accountId)
{
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* id = new QLineEdit(this);
    id->setReadOnly(true);
    controls::SetDlgCtrlID(id, RiskForm::IDC_ACCOUNT_ID);
    auto* name = new QLabel(this);
    controls::SetDlgCtrlID(name, RiskForm::IDC_ACCOUNT_NAME);
    head->addWidget(new QLabel(QStringLiteral("Account"), this));
    head->addWidget(id);
    head->addWidget(name, 1);
    top->addLayout(head);

    auto* limits = new QGridLayout;
    int n = 0;
    for (const LimitField& field : kFields)
    {
        auto* label = new QLabel(QString::fromLatin1(field.label), this);
        auto* edit = new QLineEdit(this);
        controls::SetDlgCtrlID(edit, field.id);
        if (field.tip)
        {
            label->setToolTip(QString::fromLatin1(field.tip));
            edit->setToolTip(QString::fromLatin1(field.tip));
        }
        // A label and its box share a pair of columns: field 3 goes to row 1, with the label in
        // column 2 and the box in column 3.
        limits->addWidget(label, n / 2, (n % 2) * 2);
        limits->addWidget(edit, n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    top->addLayout(limits);
    auto* checks = new QGridLayout;
    // The check boxes have a layout of their own, so counting starts again: check 3 lands in row
    // 1, column 1.
    n = 0;
    for (const CheckBox& check : kChecks)
    {
        auto* box = new QCheckBox(QString::fromLatin1(check.label), this);
        controls::SetDlgCtrlID(box, check.id);
        checks->addWidget(box, n / 2, n % 2);
        ++n;
    }
    top->addLayout(checks);

    auto* lists = new QHBoxLayout;
    auto* symbolBox = new QGroupBox(QStringLiteral("Symbols To Trade"), this);
    auto* symbolLayout = new QVBoxLayout(symbolBox);
    m_symbols = MakeGrid(symbolBox, IDC_SYMBOLS, RiskForm::kSymbolHeadings);
    symbolLayout->addWidget(m_symbols);
    QPushButton* addSymbol = Button(symbolBox, IDC_ADD_SYMBOL, "Add a new symbol");
    symbolLayout->addWidget(addSymbol);
    auto* routeBox = new QGroupBox(
        QStringLiteral("Route Control-- 'Y' is enable and 'N' or space are disable."), this);
    auto* routeLayout = new QVBoxLayout(routeBox);
    m_routes = MakeGrid(routeBox, IDC_ROUTES, RiskForm::kRouteHeadings);
    routeLayout->addWidget(m_routes);
    QPushButton* addRoute = Button(routeBox, IDC_ADD_ROUTE, "Add a new route");
    routeLayout->addWidget(addRoute);
    lists->addWidget(symbolBox);
    lists->addWidget(routeBox);
    top->addLayout(lists, 1);

    auto* bottom = new QHBoxLayout;
    m_status = new QLabel(QStringLiteral("...."), this);
    controls::SetDlgCtrlID(m_status, IDC_STATUS);
    bottom->addWidget(m_status, 1);
    QPushButton* refresh = Button(this, IDC_REFRESH, "Refresh");
    QPushButton* update = Button(this, IDC_UPDATE, "Update");
    // The right to update is asked once, while the dialog is being built.
    update->setEnabled(RiskLimitsEditor::MayUpdate());
    bottom->addWidget(refresh);
    bottom->addWidget(update);
    top->addLayout(bottom);

    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
    connect(addSymbol, &QPushButton::clicked, this, [this] { OnAddSymbol(); });
    connect(addRoute, &QPushButton::clicked, this, [this] { OnAddRoute(); });
    // Has to come last, because it looks widgets up by id and fills both grids.
    OnInitDialog();
}

CSymRiskLimitDlg::~CSymRiskLimitDlg()
{
    // Names the same channel, context and function as the registration in OnInitDialog. A listener
    // left behind would be called with a pointer to a destroyed dialog.
    RemoveEventListener(EvAccRisk, this, &CSymRiskLimitDlg::OnRiskChanged);
}

// The search covers all depths and the first match wins, so an id must be unique within the
// dialog. Null means that no widget has it.
QWidget* CSymRiskLimitDlg::Item(int id) const
{
    // The grids and their buttons sit in group boxes.
    for (QWidget* child : findChildren<QWidget*>())
    {
        if (controls::GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}

void CSymRiskLimitDlg::OnInitDialog()
{
    const std::int32_t id = m_editor.AccountId();
    static_cast<QLineEdit*>(Item(RiskForm::IDC_ACCOUNT_ID))->setText(QString::number(id));
    char name[24];
    GetAccountName(id, name);
    static_cast<QLabel*>(Item(RiskForm::IDC_ACCOUNT_NAME))->setText(QString::fromLatin1(name));
    AddEventListener(EvAccRisk, this, &CSymRiskLimitDlg::OnRiskChanged);
    // The editor's own values go in first, so the text boxes are filled even when the account is
    // not found or has no Risk record.
    RiskForm form;
    m_editor.FillLimits(form);
    for (const LimitField& field : kFields)
        static_cast<QLineEdit*>(Item(field.id))
            ->setText(QString::fromLatin1(form.Text(field.id).c_str()));
    // Stored data then replaces them where there is any. The symbol and route grids do not depend
    // on Risk being set.
    if (const st_Account* account = GetAccount(id))
    {
        if (account->Risk)
            ShowLimits(*account->Risk);
        ShowSymbols(*account);
        ShowRoutes(*account);
    }
}

void CSymRiskLimitDlg::ShowLimits(const st_AccRisk& risk)
{
    // The editor may decline the limits. Returning before any widget is touched keeps what the
    // user has typed.
    if (!m_editor.TakeLimits(risk))
        return;
    // The texts come from the editor rather than from risk, so the boxes show the limits as the
    // editor holds them.
    RiskForm form;
    m_editor.FillLimits(form);
    for (const LimitField& field : kFields)
        static_cast<QLineEdit*>(Item(field.id))
            ->setText(QString::fromLatin1(form.Text(field.id).c_str()));
    for (const CheckBox& check : kChecks)
        static_cast<QCheckBox*>(Item(check.id))->setChecked(form.*check.flag);
}

void CSymRiskLimitDlg::ShowSymbols(const st_Account& account)
{
    FillGrid(m_symbols, RiskLimitsEditor::SymbolRows(account));
}

void CSymRiskLimitDlg::ShowRoutes(const st_Account& account)
{
    FillGrid(m_routes, RiskLimitsEditor::RouteRows(account));
}

// Redraws just the part named by the event. Part 0 without a Risk record, or a part outside 0 to
// 2, changes no limit and no grid.
void CSymRiskLimitDlg::Apply(const st_Account& account, int part)
{
    m_status->clear();
    // Events about another account must not overwrite this form.
    if (account.AccountId != m_editor.AccountId())
        return;
    if (part == 0 && account.Risk)
        ShowLimits(*account.Risk);
    else if (part == 1)
        ShowSymbols(account);
    else if (part == 2)
        ShowRoutes(account);
}

// Static, so the dialog has to come back through context; it must be the pointer given at
// registration. An event without data is ignored.
int CSymRiskLimitDlg::OnRiskChanged(int /*channel*/, void* context, void* data, int argument)
{
    auto* dialog = static_cast<CSymRiskLimitDlg*>(context);
    if (dialog != nullptr && data != nullptr)
        dialog->Apply(*static_cast<const st_Account*>(data), argument);
    return 0;
}

// Collects the texts unparsed; judging them is left to the editor.
RiskForm CSymRiskLimitDlg::ReadForm() const
{
    RiskForm form;
    for (const LimitField& field : kFields)
        form.Text(field.id) = static_cast<QLineEdit*>(Item(field.id))->text().toStdString();
    for (const CheckBox& check : kChecks)
        form.*check.flag = static_cast<QCheckBox*>(Item(check.id))->isChecked();
    // The widths have to match the row types of form.symbols and form.routes, or the assignments
    // do not compile.
    form.symbols = ReadGrid<4>(m_symbols);
    form.routes = ReadGrid<8>(m_routes);
    return form;
}

// The editor gets the whole form at once and reports through messages. Three messages open three
// boxes in their order, and an empty list opens none.
void CSymRiskLimitDlg::OnUpdate()
{
    std::vector<std::string> messages;
    m_editor.Update(ReadForm(), messages);
    for (const std::string& message : messages)
        platform::MessageBox(message);
}

// Adds an empty row for typing and sends nothing; the row reaches the editor with the next
// OnUpdate.
void CSymRiskLimitDlg::OnAddSymbol()
{
    const int row = m_symbols->InsertRow("");
    m_symbols->EnsureVisible(row, 0);
    m_symbols->SetFocusCell(row, 0);
    // The focus cell is a position inside the grid; the widget itself also needs the keyboard
    // focus for typing to arrive there.
    m_symbols->setFocus();
}

// Works like OnAddSymbol, on the route grid.
void CSymRiskLimitDlg::OnAddRoute()
{
    const int row = m_routes->InsertRow("");
    m_routes->EnsureVisible(row, 0);
    m_routes->SetFocusCell(row, 0);
    m_routes->setFocus();
}
