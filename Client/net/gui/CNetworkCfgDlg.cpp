/*
 * Edits the server sets in a grid and writes them back together with the connection settings.
 * LoadServers fills the rows, ShowRow copies one row to the edit fields, and the fields reach the
 * grid only through OnAdd or OnModify. The row buttons change just the grid; storing happens in
 * OnCommit. Row 0 holds the headings and column 0 the ID, so server rows start at 1 and column n
 * of a ServerEntry sits in grid column n + 1. A row number of 0 therefore means "no server".
 */
#include "CNetworkCfgDlg.h"

#include "CCfgFile.h"
#include "CGridCtrl.h"
#include "CMsgCenterSocket.h"
#include "CSystem.h"
#include "ConnectionCfg.h"
#include "DlgButton.h"
#include "FieldReader.h"
#include "OwnedDialog.h"
#include "Prompts.h"
#include "QtPrompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace {

using net::ServerEntry;

QLineEdit* Edit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toLatin1().toStdString();
}

// The reverse of Text: each byte becomes one character.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A number typed into a settings field; -1 (out of every range) when it is not one.
int Number(const QLineEdit* edit)
{
    std::int32_t value = -1;
    return core::ReadWhole(edit->text().toLatin1().toStdString(), 0, core::kMaxWhole, value) ? value
                                                                                             : -1;
}

// A "SERVERS" key as a row index: decimal digits only, below the dialog's limit.
bool EntryKey(const char* key, int& index)
{
    const char* end = key + std::char_traits<char>::length(key);
    // Parsing stops at the first character that does not fit, so "12" gives 12 while "12a" fails
    // the test against the end. An empty key or one too large for an int sets ec, "-1" parses but
    // fails the lower limit, and "1000" fails the upper one.
    auto [stop, ec] = std::from_chars(key, end, index);
    return ec == std::errc() && stop == end && index >= 0 && index < CNetworkCfgDlg::kMaxEntries;
}

} // namespace

CNetworkCfgDlg::CNetworkCfgDlg(QWidget* parent)
    : QDialog(parent), m_grid(new CGridCtrl), m_orderHost(Edit(kOrderHostId, this)),
      m_orderPort(Edit(kOrderPortId, this)),
      m_autoBalance(new QCheckBox("Auto Balance Quote Server", this)),
      m_quote1Host(Edit(kQuote1HostId, this)), m_quote1Port(Edit(kQuote1PortId, this)),
      m_quote2Host(Edit(kQuote2HostId, this)), m_quote2Port(Edit(kQuote2PortId, this)),
      m_note(new QPlainTextEdit(this)), m_firm(Edit(kFirmId, this)),
      m_heartBeat(Edit(kHeartBeatId, this)), m_missed(Edit(kMissedId, this)),
      m_reconnect(Edit(kReconnectId, this)),
      m_noReconnect(new QCheckBox("Don't Auto Reconnect", this)),
      m_noPopup(new QCheckBox("Don't popup disconnected message box", this))
{
    setWindowTitle("Network Environment Config ");
    m_autoBalance->setObjectName(QString::number(kAutoBalanceId));
    m_note->setObjectName(QString::number(kNoteId));
    m_noReconnect->setObjectName(QString::number(kNoReconnectId));
    m_noPopup->setObjectName(QString::number(kNoPopupId));
    m_orderHost->setMaxLength(49);

    m_grid->Create(CRect(0, 0, 560, 160), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetOwner(this);
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    // One column more than a ServerEntry has, for the ID.
    m_grid->SetColumnCount(1 + ServerEntry::kColumns);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetItemText(0, 0, "ID");
    for (int col = 0; col < ServerEntry::kColumns; ++col)
        m_grid->SetItemText(0, col + 1, ServerEntry::Headings()[col]);

    auto button = [this](const char* text, int id, auto slot) {
        return MakeDlgButton(text, id, this, slot);
    };
    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel("Order", this), 0, 0);
    edits->addWidget(m_orderHost, 0, 1);
    edits->addWidget(m_orderPort, 0, 2);
    edits->addWidget(m_autoBalance, 1, 1);
    edits->addWidget(new QLabel("Quote1", this), 2, 0);
    edits->addWidget(m_quote1Host, 2, 1);
    edits->addWidget(m_quote1Port, 2, 2);
    edits->addWidget(new QLabel("Quote2", this), 3, 0);
    edits->addWidget(m_quote2Host, 3, 1);
    edits->addWidget(m_quote2Port, 3, 2);
    edits->addWidget(new QLabel("Note", this), 4, 0);
    edits->addWidget(m_note, 4, 1, 1, 2);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(button("ADD", kAddId, [this] { OnAdd(); }));
    rowButtons->addWidget(button("Modify", kModifyId, [this] { OnModify(); }));
    rowButtons->addWidget(button("Delete", kDeleteId, [this] { OnDelete(); }));
    rowButtons->addWidget(button("Move UP", kUpId, [this] { OnMoveUp(); }));
    rowButtons->addWidget(button("Move Down", kDownId, [this] { OnMoveDown(); }));
    // The doubled "&" shows as one; a single "&" would mark a shortcut letter.
    rowButtons->addWidget(button("Select && Quit", kSelectQuitId, [this] { OnSelectQuit(); }));
    button("Retrieve", kRetrieveId, [] {})->setEnabled(false);
    auto* firm = new QHBoxLayout;
    firm->addWidget(new QLabel("Firm ID", this));
    firm->addWidget(m_firm);
    firm->addWidget(button("Get DNS", kGetDnsId, [this] { OnGetDns(); }));
    auto* timing = new QGridLayout;
    timing->addWidget(new QLabel("HeartBeat seconds", this), 0, 0);
    timing->addWidget(m_heartBeat, 0, 1);
    timing->addWidget(new QLabel("Missed HeartBeats", this), 0, 2);
    timing->addWidget(m_missed, 0, 3);
    timing->addWidget(new QLabel("AutoConnect Interval", this), 1, 0);
    timing->addWidget(m_reconnect, 1, 1);
    timing->addWidget(m_noReconnect, 2, 0, 1, 2);
    timing->addWidget(m_noPopup, 2, 2, 1, 2);
    auto* commit = button("Commit", kCommitId, [this] { OnCommit(); });
    commit->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(commit);
    bottom->addWidget(button("Cancel", kCancelId, [this] { reject(); }));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(edits);
    layout->addLayout(rowButtons);
    layout->addLayout(firm);
    layout->addLayout(timing);
    layout->addLayout(bottom);
    connect(m_autoBalance, &QCheckBox::toggled, this, [this] { OnAutoBalance(); });

    // The rows come before AutoSizeColumns so that the widths fit the servers and not just the
    // headings.
    LoadServers();
    m_grid->AutoSizeColumns();
    CSystem& system = GetSystem();
    // The settings shown are those the running system uses, while the server list above is read
    // from the configuration.
    const net::ConnectionCfg cfg = net::ConnectionCfg::FromRunning(system);
    m_heartBeat->setText(QString::number(cfg.heartBeatSeconds));
    m_missed->setText(QString::number(cfg.heartBeatMissed));
    m_noReconnect->setChecked(cfg.noAutoReconnect);
    m_noPopup->setChecked(cfg.noLostConnDlg);
    m_reconnect->setText(QString::number(cfg.reconnectSeconds));
    // The first server starts out selected with its values in the fields; with an empty list the
    // fields stay blank.
    if (m_grid->GetRowCount() > 1)
    {
        SelectRow(1);
        ShowRow(1);
    }
    resize(640, 520);
}

void CNetworkCfgDlg::LoadServers()
{
    // In key order; a gap in the keys leaves no empty row.
    std::map<int, std::string> entries;
    CCfgFile* cfg = Tovalin_GetCfg();
    const char* id = nullptr;
    const char* key = nullptr;
    const char* value = nullptr;
    const char* unnamed = nullptr;
    for (CfgPosition pos = cfg->EnumFirst(&id, &key, &value); pos != nullptr;
         pos = cfg->EnumNext(pos, &id, &key, &value))
    {
        if (std::string_view(id) != "SERVERS")
            continue;
        int index = 0;
        // The empty key is set aside because EntryKey would refuse it. Keys that are no valid
        // index are skipped, and of two that give the same index, such as "7" and "07", the one
        // read last stays.
        if (*key == '\0')
            unnamed = value;
        else if (EntryKey(key, index))
            entries[index] = value;
    }
    // The entry with the empty key stands for "0" when there is none (the connections read
    // it that way), so a setup of that one entry keeps its server through a commit.
    if (unnamed != nullptr)
        entries.try_emplace(0, unnamed);
    // Keys 0, 3 and 7 make three entries, so the grid gets four rows with its heading; the sets
    // land in rows 1 to 3 and Renumber shows them as 0, 1 and 2.
    m_grid->SetRowCount(1 + static_cast<int>(entries.size()));
    int row = 1;
    for (const auto& [index, text] : entries)
        SetRow(row++, ServerEntry::Parse(text));
    Renumber();
}

// Leaves the ID column alone. SwapRows relies on this: the sets change places while the IDs stay
// in order.
void CNetworkCfgDlg::SetRow(int row, const ServerEntry& entry)
{
    for (int col = 0; col < ServerEntry::kColumns; ++col)
        m_grid->SetItemText(row, col + 1, entry.columns[col].c_str());
}

// Reads the set back out of the cells; the dialog keeps no other copy, so what the grid shows is
// what a commit stores.
ServerEntry CNetworkCfgDlg::GetRow(int row) const
{
    ServerEntry entry;
    for (int col = 0; col < ServerEntry::kColumns; ++col)
        entry.columns[col] = m_grid->GetItemText(row, col + 1);
    return entry;
}

// Sets each ID to the row number less one, which is also the key OnCommit writes for that row.
// Needed after each change in the number of rows.
void CNetworkCfgDlg::Renumber()
{
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        m_grid->SetItemText(row, 0, std::to_string(row - 1).c_str());
    m_grid->Refresh();
}

int CNetworkCfgDlg::GetSelRow() const
{
    const CGridCellSpan range = m_grid->GetSelectedCellRange();
    // Without a selection there is no valid range, and a range that starts in the heading row is
    // no server either; both give 0.
    if (!m_grid->IsValid(range) || range.minRow < 1)
        return 0;
    return range.minRow;
}

void CNetworkCfgDlg::SelectRow(int row)
{
    m_grid->SetSelectedRange(row, 0, row, m_grid->GetColumnCount() - 1);
    // The focus goes to the first data column, since column 0 is fixed.
    m_grid->SetFocusCell(row, 1);
}

void CNetworkCfgDlg::ShowRow(int row)
{
    // Takes the 0 of GetSelRow too: with no server selected the fields keep what they hold.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    const net::ServerEdits edits = GetRow(row).ToEdits();
    m_orderHost->setText(Latin1(edits.orderHost));
    m_orderPort->setText(Latin1(edits.orderPort));
    m_autoBalance->setChecked(edits.autoBalance);
    // Called directly because the check box signals only a change; when the tick stays as it was,
    // the fields still get the right state.
    OnAutoBalance();
    m_quote1Host->setText(Latin1(edits.quote1Host));
    m_quote1Port->setText(Latin1(edits.quote1Port));
    m_quote2Host->setText(Latin1(edits.quote2Host));
    m_quote2Port->setText(Latin1(edits.quote2Port));
    m_note->setPlainText(Latin1(edits.note));
}

long CNetworkCfgDlg::OnGridNotify(const st_GridNotify& notify)
{
    // Whichever of the two comes, the fields are filled again from the selected row, so typed text
    // that was not added or applied with Modify is replaced.
    if (notify.code == controls::kGridNotifyClick || notify.code == controls::kGridNotifySelChanged)
        ShowRow(GetSelRow());
    return 0;
}

// Ticking the box disables the quote fields but does not clear them. ReadEdits still passes their
// text on, next to the flag.
void CNetworkCfgDlg::OnAutoBalance()
{
    const bool manual = !m_autoBalance->isChecked();
    for (QLineEdit* edit : {m_quote1Host, m_quote2Host, m_quote1Port, m_quote2Port})
        edit->setEnabled(manual);
}

// Collects the fields and lets ServerEntry::FromEdits check them. On a refusal it shows the reason
// itself, so callers just return, and they must not use the entry then.
bool CNetworkCfgDlg::ReadEdits(ServerEntry& entry)
{
    net::ServerEdits edits;
    edits.orderHost = Text(m_orderHost);
    edits.orderPort = Text(m_orderPort);
    edits.autoBalance = m_autoBalance->isChecked();
    edits.quote1Host = Text(m_quote1Host);
    edits.quote1Port = Text(m_quote1Port);
    edits.quote2Host = Text(m_quote2Host);
    edits.quote2Port = Text(m_quote2Port);
    edits.note = m_note->toPlainText().toLatin1().toStdString();
    std::string error;
    if (!ServerEntry::FromEdits(edits, entry, error))
    {
        platform::MessageBox(error, "Network Environment Config ", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void CNetworkCfgDlg::OnAdd()
{
    ServerEntry entry;
    if (!ReadEdits(entry))
        return;
    // The old row count is the index of the new last row: a heading and two servers make 3, so the
    // set goes to row 3 and gets ID 2.
    const int row = m_grid->GetRowCount();
    m_grid->SetRowCount(row + 1);
    SetRow(row, entry);
    Renumber();
}

void CNetworkCfgDlg::OnModify()
{
    const int row = GetSelRow();
    ServerEntry entry;
    // The selection is tested first, so without one the fields are not read and no message about
    // them appears.
    if (row < 1 || !ReadEdits(entry))
        return;
    SetRow(row, entry);
    m_grid->Refresh();
}

void CNetworkCfgDlg::OnDelete()
{
    const int row = GetSelRow();
    if (row < 1)
        return;
    m_grid->DeleteRow(row);
    // The rows below have moved up by one, so their IDs no longer match.
    Renumber();
}

void CNetworkCfgDlg::SwapRows(int a, int b)
{
    // A copy of the first row is needed, because the next line overwrites its cells.
    const ServerEntry first = GetRow(a);
    SetRow(a, GetRow(b));
    SetRow(b, first);
}

void CNetworkCfgDlg::OnMoveUp()
{
    const int row = GetSelRow();
    // Row 1 is the top server and must not change places with the heading; 0 means no selection.
    if (row < 2)
        return;
    SwapRows(row, row - 1);
    // The selection follows the moved set, so pressing the button again moves the same set
    // further.
    SelectRow(row - 1);
    m_grid->Refresh();
}

void CNetworkCfgDlg::OnMoveDown()
{
    const int row = GetSelRow();
    // The last row is the count less one: with four rows, row 3 is refused because 3 + 1 reaches
    // 4.
    if (row < 1 || row + 1 >= m_grid->GetRowCount())
        return;
    SwapRows(row, row + 1);
    SelectRow(row + 1);
    m_grid->Refresh();
}

void CNetworkCfgDlg::OnSelectQuit()
{
    const int row = GetSelRow();
    if (row >= 2)
    {
        // Swapping neighbours keeps the order of the others. With A, B, C, D and C in row 3, the
        // first swap gives A, C, B, D and the second C, A, B, D; one swap of C with A would put A
        // behind B.
        for (int at = row; at > 1; --at)
            SwapRows(at, at - 1);
        SelectRow(1);
    }
    // With no selection, or row 1 selected, this commits the list in its present order. If a
    // setting is refused, the dialog stays open and the new order remains in the grid.
    OnCommit();
}

void CNetworkCfgDlg::OnGetDns()
{
    const std::string id = Text(m_firm);
    if (id.empty())
    {
        platform::MessageBox("Please input your Firm ID to Firm ID textbox");
        return;
    }
    const auto* node = FirmTable.Find(id.c_str());
    if (node == nullptr)
    {
        char text[128];
        // The size limit cuts a long id short instead of writing past the buffer.
        std::snprintf(text, sizeof text, "There's no predefined order server DNS and port for:%s",
                      id.c_str());
        platform::MessageBox(text);
        return;
    }
    // Fills just the order fields; the selected row changes only when the user then presses
    // Modify.
    m_orderHost->setText(QString::fromLatin1(node->value.host));
    m_orderPort->setText(QString::number(node->value.port));
}

bool CNetworkCfgDlg::OnCommit()
{
    net::ConnectionCfg cfg;
    // A field that is not a whole number arrives here as -1 and is left for Validate to refuse.
    cfg.heartBeatSeconds = Number(m_heartBeat);
    cfg.heartBeatMissed = Number(m_missed);
    cfg.reconnectSeconds = Number(m_reconnect);
    cfg.noAutoReconnect = m_noReconnect->isChecked();
    cfg.noLostConnDlg = m_noPopup->isChecked();
    // Checked before anything is applied or written, so a refusal leaves both the running settings
    // and the stored servers as they were.
    const std::string error = cfg.Validate();
    if (!error.empty())
    {
        platform::MessageBox(error, "Network Environment Config ", MB_OK | MB_ICONWARNING);
        return false;
    }
    CSystem& system = GetSystem();
    cfg.Apply(system);
    CCfgFile* store = Tovalin_GetCfg();
    // The old entries go first; otherwise a list that became shorter would leave its former last
    // keys behind.
    store->RmByID("SERVERS");
    // Row 1 is stored under key "0", row 2 under "1" and so on, so the grid order becomes the key
    // order that LoadServers restores.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        system.WriteCfgStr("SERVERS", std::to_string(row - 1).c_str(),
                           GetRow(row).Format().c_str());
    // Accepting hides the dialog and marks the modal loop to end, but does not leave this method:
    // the save below still runs before Exec can return.
    accept();
    system.CommitCfg();
    return true;
}

int RunNetworkCfgDlg()
{
    return platform::OwnedDialog<CNetworkCfgDlg>(nullptr).Exec();
}
