#pragma once
// The network environment dialog: the list of server sets of "SERVERS" in a grid with the
// edit fields of one set, the firm look-up of the notice server, and the heartbeat and
// reconnection settings. "Commit" checks, stores and saves; "Cancel" changes nothing. One
// modal run; GUI thread.

#include "GridOwner.h"
#include "ServerEntry.h"

#include <QDialog>

#include <string>

class CGridCtrl;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CNetworkCfgDlg : public QDialog, public controls::GridOwner
{
public:
    static constexpr int kGridId = 1137;
    static constexpr int kOrderHostId = 1340;
    static constexpr int kOrderPortId = 1026;
    static constexpr int kAutoBalanceId = 1342;
    static constexpr int kQuote1HostId = 1343;
    static constexpr int kQuote1PortId = 1028;
    static constexpr int kQuote2HostId = 1341;
    static constexpr int kQuote2PortId = 1027;
    static constexpr int kNoteId = 1086;
    static constexpr int kAddId = 1405;
    static constexpr int kModifyId = 1046;
    static constexpr int kDeleteId = 1144;
    static constexpr int kUpId = 1561;
    static constexpr int kDownId = 1037;
    static constexpr int kSelectQuitId = 1642;
    static constexpr int kRetrieveId = 1038;
    static constexpr int kFirmId = 1845;
    static constexpr int kGetDnsId = 1846;
    static constexpr int kHeartBeatId = 1389;
    static constexpr int kMissedId = 1390;
    static constexpr int kReconnectId = 1608;
    static constexpr int kNoReconnectId = 1525;
    static constexpr int kNoPopupId = 1606;
    static constexpr int kCommitId = 1;
    static constexpr int kCancelId = 2;
    // Keys of "SERVERS" beyond this are not server sets of the dialog.
    static constexpr int kMaxEntries = 1000;

    explicit CNetworkCfgDlg(QWidget* parent = nullptr);

    CGridCtrl& Grid() { return *m_grid; }
    // The first selected server row, 0 when none.
    int GetSelRow() const;
    void SelectRow(int row);
    void ShowRow(int row);

    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnSelectQuit();
    void OnGetDns();
    void OnAutoBalance();
    // False (and nothing stored) when a value is refused.
    bool OnCommit();

    long OnGridNotify(const st_GridNotify& notify) override;

private:
    void LoadServers();
    bool ReadEdits(net::ServerEntry& entry);
    void SetRow(int row, const net::ServerEntry& entry);
    net::ServerEntry GetRow(int row) const;
    void SwapRows(int a, int b);
    void Renumber();

    CGridCtrl* m_grid;
    QLineEdit* m_orderHost;
    QLineEdit* m_orderPort;
    QCheckBox* m_autoBalance;
    QLineEdit* m_quote1Host;
    QLineEdit* m_quote1Port;
    QLineEdit* m_quote2Host;
    QLineEdit* m_quote2Port;
    QPlainTextEdit* m_note;
    QLineEdit* m_firm;
    QLineEdit* m_heartBeat;
    QLineEdit* m_missed;
    QLineEdit* m_reconnect;
    QCheckBox* m_noReconnect;
    QCheckBox* m_noPopup;
};

// Runs the dialog modally through the prompt service; its result.
int RunNetworkCfgDlg();
