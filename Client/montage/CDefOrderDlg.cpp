/*
 * Edits one market's default order at a time and stores it as a line of configuration text. Run
 * calls Start, which picks the market and loads its saved options through OnMarketChange; accept
 * reads the boxes back and writes them. Loading and saving share one address, a section named
 * after the market letter and the key from Key, and must stay in step. The mode, market and flags
 * have to be set before Run, because Start reads them.
 */
#include "CDefOrderDlg.h"

#include "CSystem.h"
#include "DlgItem.h"
#include "FieldReader.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"
#include "st_Account.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// The first letter is the market code that the dialog reads back from the chosen entry; the rest
// is label. An entry added here needs a first letter of its own.
constexpr const char* kMarkets[] = {"Q---Nasdaq", "U---Nasdaq OTCBB", "N---NYSE ", "O---Option",
                                    "F----Futures"};
constexpr const char* kInitialRoutes[] = {"SOESL", "SOESM", "SNET",  "ISLD",  "ISLDN", "ARCAL",
                                          "ARCAM", "BRUTL", "HRZGL", "HRZGM", "",      ""};

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// For an editable box this is the typed text, whether or not it matches an entry.
std::string Text(const QComboBox* combo)
{
    return combo->currentText().toLatin1().toStdString();
}

// Shows text in an editable combo box, selecting the entry that equals it.
void ShowText(QComboBox* combo, const std::string& text)
{
    // The match ignores case, and no match gives -1, which clears the selection. An editable box
    // still shows the text, while a fixed one stays blank.
    const int index = combo->findText(Latin1(text), Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    // Comes after the index, because selecting an entry overwrites the edit text.
    if (combo->isEditable())
        combo->setEditText(Latin1(text));
}

} // namespace

CDefOrderDlg::CDefOrderDlg(QWidget* parent)
    : QDialog(parent), m_marketBox(new QComboBox(this)), m_scope(new QLabel(this)),
      m_shares(new QLineEdit(this)), m_route(new QComboBox(this)), m_aon(new QComboBox(this)),
      m_tif(new QComboBox(this)), m_account(new QComboBox(this)),
      m_useGlobal(new QCheckBox(QStringLiteral("Use Global Default"), this))
{
    setWindowTitle(QStringLiteral("Configure Global Default Order"));
    for (const char* market : kMarkets)
        m_marketBox->addItem(QString::fromLatin1(market));
    m_route->setEditable(true);
    for (const char* route : kInitialRoutes)
        m_route->addItem(QString::fromLatin1(route));
    m_aon->addItems({QString(), QStringLiteral("AON"), QStringLiteral("ANY")});
    m_tif->setEditable(true);
    m_tif->addItems({QString(), QStringLiteral("DAY"), QStringLiteral("GTC"), QStringLiteral("IOC"),
                     QStringLiteral("1Min"), QStringLiteral("2Min"), QStringLiteral("3Min"),
                     QStringLiteral("5Min"), QStringLiteral("10Min")});
    m_account->setEditable(true);

    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    struct Item
    {
        QWidget* widget;
        int id;
    };
    for (const Item& item :
         {Item{m_marketBox, IDC_MARKET}, Item{m_scope, IDC_SCOPE}, Item{m_shares, IDC_SHARES},
          Item{m_route, IDC_ROUTE}, Item{m_aon, IDC_AON}, Item{m_tif, IDC_TIF},
          Item{m_account, IDC_ACCOUNT}, Item{m_useGlobal, IDC_USE_GLOBAL}, Item{apply, IDOK},
          Item{quit, IDCANCEL}})
        controls::SetDlgCtrlID(item.widget, item.id);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Exchange"), m_marketBox);
    form->addRow(m_scope);
    form->addRow(QStringLiteral("Share"), m_shares);
    form->addRow(QStringLiteral("Route"), m_route);
    form->addRow(QStringLiteral("AON/ANY"), m_aon);
    form->addRow(QStringLiteral("Time In Force"), m_tif);
    form->addRow(QStringLiteral("Account"), m_account);
    form->addRow(m_useGlobal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // accept is overridden and does not call the base version, so Apply saves without closing the
    // dialog.
    connect(apply, &QPushButton::clicked, this, &CDefOrderDlg::accept);
    connect(quit, &QPushButton::clicked, this, &CDefOrderDlg::reject);
}

void CDefOrderDlg::SetWindowId(int windowId)
{
    // Leaves global mode, so of SetGlobal and SetWindowId the later call decides.
    m_global = false;
    m_windowId = windowId;
}

std::string CDefOrderDlg::Key() const
{
    // "Global", or the window id in decimal, as "7" for window 7.
    return m_global ? "Global" : std::to_string(m_windowId);
}

void CDefOrderDlg::Start()
{
    if (m_global)
    {
        m_useGlobal->hide();
        setWindowTitle(QStringLiteral("Global Default Order Configure"));
        m_scope->setText(QStringLiteral("Global"));
    }
    else
    {
        m_useGlobal->show();
        setWindowTitle(QStringLiteral("Local Default Order Configure"));
        m_scope->setText(QStringLiteral("Window ID :%1").arg(m_windowId));
    }
    GetSystem().FillAccountCombo(m_account, GetSystem().GetTraderID(), -1);
    // The blank first entry is how the trader chooses no default account.
    m_account->insertItem(0, QString());
    m_useGlobal->setChecked((m_flags & st_DefOrdOpt::kUseGlobal) != 0);

    const QString letter(QChar::fromLatin1(m_market));
    // Takes the first entry that begins with the market letter: 'N' finds "N---NYSE " at index 2.
    // With no match the index stays -1, the box is blank and OnMarketChange returns without
    // loading.
    int index = -1;
    for (int i = 0; i < m_marketBox->count() && index < 0; ++i)
    {
        if (m_marketBox->itemText(i).startsWith(letter))
            index = i;
    }
    m_marketBox->setCurrentIndex(index);
    OnMarketChange();
    // Only now: the start's own selection is no change of the trader's.
    connect(m_marketBox, &QComboBox::currentIndexChanged, this, &CDefOrderDlg::OnMarketChange);
}

int CDefOrderDlg::Run()
{
    Start();
    // The dialog can be destroyed while its modal loop runs. The guarded pointer detects that, and
    // then no member may be touched.
    const QPointer<CDefOrderDlg> self = this;
    const int answer = platform::ExecModal(*this);
    if (self.isNull())
        return answer;
    // Since Apply leaves the dialog open, it normally ends through Quit; the flag still reports
    // that something was saved.
    return m_applied ? IDOK : answer;
}

void CDefOrderDlg::OnMarketChange()
{
    const QString entry = m_marketBox->currentText();
    if (entry.isEmpty())
        return;
    m_market = entry.at(0).toLatin1();
    // Builds the section name, as "DEFORDQ" for Nasdaq; accept builds the same one.
    const char section[] = {'D', 'E', 'F', 'O', 'R', 'D', m_market, '\0'};
    st_DefOrdOpt options;
    options.Parse(GetSystem().ReadCfgStr(section, Key().c_str()));

    const int shares = options.GetShares();
    // -1 means no default count and shows as an empty box.
    m_shares->setText(shares == -1 ? QString() : QString::number(shares));
    char route[sizeof options.m_template.route];
    options.GetRoute(route, sizeof route);
    m_route->setEditText(QString::fromLatin1(route));
    GetSystem().FillRouteCombo(m_route, 0, m_market, false);
    char text[16];
    options.GetAonText(text, sizeof text);
    ShowText(m_aon, text);
    options.GetTifText(text, sizeof text);
    ShowText(m_tif, text);
    const int account = options.GetAccount();
    // Stays empty when there is no default account, which selects the blank entry.
    char name[12] = "";
    if (account != -1)
        GetAccountName(account, name);
    ShowText(m_account, name);
}

void CDefOrderDlg::accept()
{
    // Changes the one bit and keeps the other flags as they were given.
    m_flags = m_useGlobal->isChecked() ? (m_flags | st_DefOrdOpt::kUseGlobal)
                                       : (m_flags & ~st_DefOrdOpt::kUseGlobal);
    const QString entry = m_marketBox->currentText();
    if (m_marketBox->currentIndex() < 0 || entry.isEmpty())
        return;
    m_market = entry.at(0).toLatin1();

    st_DefOrdOpt options;
    // An empty box, or a count of no shares or fewer, is no default; any other text must be a
    // count.
    std::int32_t shares = 0;
    const std::string sharesText = m_shares->text().toLatin1().toStdString();
    core::FieldReader read;
    // The lower limit lets negative counts through to be treated as no default instead of being
    // refused: "-5" and an empty box both store -1, "100" stores 100, and "abc" brings up the
    // message.
    if (sharesText.find_first_not_of(' ') != std::string::npos &&
        !read.Whole("Share", sharesText, shares, std::numeric_limits<std::int32_t>::min()))
    {
        platform::MessageBox(read.Refusal());
        return;
    }
    options.SetShares(shares > 0 ? shares : -1);
    options.SetRoute(Text(m_route).c_str());
    options.ParseAon(Text(m_aon).c_str());
    // This refusal, like the one for shares, returns before anything is written, so the saved
    // options stay as they were.
    if (!options.ParseTif(Text(m_tif).c_str()))
    {
        platform::MessageBox(kTifRefusal);
        return;
    }
    const std::string accountName = Text(m_account);
    const st_Account* account =
        accountName.empty() ? nullptr : GetAccountByName(accountName.c_str());
    // A blank or unknown name, or an account without a positive id, is stored as -1, no default.
    options.SetAccount(account && account->AccountId > 0 ? account->AccountId : -1);

    const std::string text = options.Format();
    const char section[] = {'D', 'E', 'F', 'O', 'R', 'D', m_market, '\0'};
    // Uses the section and key that OnMarketChange reads, so switching to another market and back
    // shows the saved values.
    GetSystem().WriteCfgStr(section, Key().c_str(), text.c_str());
    GetSystem().CommitCfg();
    if (m_global)
    {
        // Global mode also replaces the copy held in memory for N, Q and O. For the other markets
        // just the configuration text changes.
        GlobalSettings& settings = GetSystem().GetSettings();
        if (m_market == 'N')
            settings.defOrdN = options;
        else if (m_market == 'Q')
            settings.defOrdQ = options;
        else if (m_market == 'O')
            settings.defOrdO = options;
    }
    // Reached after a completed save, so a refused Apply does not make Run return IDOK.
    m_applied = true;
}

int CDefOrderDlg::RunGlobal(int& flags)
{
    platform::OwnedDialog<CDefOrderDlg> dialog(nullptr);
    dialog->SetGlobal();
    dialog->SetFlags(flags);
    const int answer = dialog.Run();
    // The dialog may be gone after the run; the caller's flags then stay untouched. After Quit
    // without Apply the value handed back equals the one passed in, as accept alone alters it
    // during the run.
    if (dialog)
        flags = dialog->GetFlags();
    return answer;
}
