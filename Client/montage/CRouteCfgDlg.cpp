/*
 * Edits one comma-separated route list of the "RouteEquity" configuration at a time, shown one
 * route a line. OnExchangeChange loads the selected entry's list into the edit and accept stores
 * the edit back under the same key, so the two conversions must stay the inverse of each other.
 * Choosing another entry replaces the text, and changes that were not applied are gone.
 */
#include "CRouteCfgDlg.h"

#include "CSystem.h"
#include "DlgItem.h"
#include "QtPrompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <sstream>

namespace {

// KeyOf uses the first character as the key, so a longer entry other than "Default" would be
// stored under its first letter alone.
constexpr const char* kLetters[] = {"Q", "U", "u", "N", "A", "F", "O", "T", "$", "Default"};

constexpr const char* kLetterHelp = "Q: Nasdaq\nU: OTCBB\nu: Pink sheets\nN: NYSE\nA: AMEX\n"
                                    "F: Futures\nO: Options\nT: TSX or VSE\n$: Currency\n"
                                    "Default: every letter without its own routes";

} // namespace

CRouteCfgDlg::CRouteCfgDlg(char market, QWidget* parent)
    : QDialog(parent), m_exchange(new QComboBox(this)), m_routes(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Route Box Setting"));
    auto* letters = new QLabel(QString::fromLatin1(kLetterHelp), this);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* quit = new QPushButton(QStringLiteral("Quit"), this);
    auto* factory = new QPushButton(QStringLiteral("Factory  Default Setting "), this);
    factory->hide();
    for (auto [widget, id] : {std::pair<QWidget*, int>{m_exchange, IDC_EXCHANGE},
                              {m_routes, IDC_ROUTES},
                              {letters, IDC_LETTERS},
                              {factory, IDC_FACTORY},
                              {apply, IDOK},
                              {quit, IDCANCEL}})
    {
        controls::SetDlgCtrlID(widget, id);
        widget->setObjectName(QString::number(id));
    }
    for (const char* letter : kLetters)
        m_exchange->addItem(QString::fromLatin1(letter));
    const QString start = market != 0 ? QString(QChar::fromLatin1(market)) : "Default";
    // findText is case-sensitive by default, which keeps "U" and "u" apart. A letter that is not
    // listed gives -1 and opens on the first entry, "Q".
    m_exchange->setCurrentIndex(std::max(0, m_exchange->findText(start)));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Exchange"), m_exchange);
    form->addRow(QStringLiteral("Routes"), m_routes);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(factory);
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(letters);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &CRouteCfgDlg::accept);
    connect(quit, &QPushButton::clicked, this, &CRouteCfgDlg::reject);
    connect(m_exchange, &QComboBox::currentIndexChanged, this, &CRouteCfgDlg::OnExchangeChange);
    // The starting entry was selected before the signal was connected, so its routes are loaded
    // here.
    OnExchangeChange();
}

int CRouteCfgDlg::Run()
{
    return platform::ExecModal(*this);
}

std::string CRouteCfgDlg::KeyOf(const std::string& entry)
{
    return entry == "Default" ? "" : entry.substr(0, 1);
}

std::string CRouteCfgDlg::ValueOf(const std::string& lines)
{
    std::string value;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Without this, a blank line between two routes would store a lone comma, an empty route.
        if (line.empty())
            continue;
        // Cut to 10 characters, "ABCDEFGHIJKL" is stored as "ABCDEFGHIJ,".
        value += line.substr(0, 10) + ",";
    }
    return value;
}

void CRouteCfgDlg::OnExchangeChange()
{
    const std::string key = KeyOf(m_exchange->currentText().toLatin1().toStdString());
    std::string routes = GetSystem().ReadCfgStr("RouteEquity", key.c_str());
    for (char& c : routes)
    {
        if (c == ',')
            c = '\n';
    }
    m_routes->setPlainText(QString::fromLatin1(routes.c_str()));
}

// QDialog::accept is not called, so the dialog stays open. An empty edit stores an empty value for
// the letter.
void CRouteCfgDlg::accept()
{
    const std::string key = KeyOf(m_exchange->currentText().toLatin1().toStdString());
    GetSystem().WriteCfgStr("RouteEquity", key.c_str(),
                            ValueOf(m_routes->toPlainText().toLatin1().toStdString()).c_str());
    GetSystem().CommitCfg();
    ++m_applied;
}
