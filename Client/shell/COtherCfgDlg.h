#pragma once
// The "Configuration" dialog (Setup > Other Configuration): sticky quotes, the command API
// port, the panic route, the quote-vendor bridge, the process priority and three system
// switches. The dialog shows an OtherCfgSettings and writes back only the settings the user
// changed. GUI thread.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

struct OtherCfgSettings
{
    // "QUOTESFLAG" = "%d,%lf,%d".
    int stickyFlags = 0;
    double stickyDollars = 0.05;
    int stickySeconds = 20;
    int apiPort = 0;           // "CMDAPI"/"PORT"
    std::string panicRoute;    // "PANIC"/"ROUTE", at most 9 characters
    int bridgeFlag = 0;        // "Quorlane"/"flag"
    std::string bridgeDll;     // "Quorlane"/"DLL"
    std::string bridgeAccount; // "Quorlane"/"Account"
    int priorityLevel = 0;     // "Priority"/"Level"
    int systemFlag = 0;        // "System"/"Flag" (bits 0x2 and 0x8 here)
    int gridFlag = 0;          // "System"/"GridFlag"

    bool operator==(const OtherCfgSettings&) const = default;

    // The settings in force: the configuration, the system flags and the priority level.
    static OtherCfgSettings Read();
    // Writes the settings that differ from before, to the configuration and to the settings
    // the program runs with; a changed level is applied first.
    void Write(const OtherCfgSettings& before) const;
};

class COtherCfgDlg : public QDialog
{
public:
    static constexpr int IDC_STICKY = 1566;
    static constexpr int IDC_CENTS = 1565;
    static constexpr int IDC_SECONDS = 1571;
    static constexpr int IDC_API_PORT = 1567;
    static constexpr int IDC_PANIC = 1577;
    static constexpr int IDC_BRIDGE = 1590;
    static constexpr int IDC_BRIDGE_DLL = 1589;
    static constexpr int IDC_BRIDGE_BROWSE = 1588;
    static constexpr int IDC_BRIDGE_ACCOUNT = 1591;
    static constexpr int IDC_PRIORITY = 1630;
    static constexpr int IDC_LOG_DEBUG = 1078;
    static constexpr int IDC_GRID_HEADERS = 1079;
    static constexpr int IDC_PNL_CHART = 1080;

    // The process priority: level -1 asks for the level in force; any other sets it. Returns
    // the level in force afterwards. The application installs its own; the default only
    // reports the configured level and changes nothing.
    using PriorityFn = std::function<int(int level)>;
    static void SetPriorityHandler(PriorityFn handler);
    static int SetPriority(int level);

    explicit COtherCfgDlg(QWidget* parent = nullptr);

    // Runs the dialog through the prompt service; OK writes what changed.
    int Run();

    // What the controls show now. A number that is no number of its field keeps the value it
    // had, and refusal (when given) names the first such field ("" when every field was read).
    OtherCfgSettings GetSettings(std::string* refusal = nullptr) const;
    const OtherCfgSettings& GetInitial() const { return m_initial; }

    void OnBrowse();
    void accept() override;

private:
    void Show(const OtherCfgSettings& settings);

    OtherCfgSettings m_initial;
    QCheckBox* m_sticky;
    QLineEdit* m_cents;
    QLineEdit* m_seconds;
    QLineEdit* m_apiPort;
    QLineEdit* m_panic;
    QCheckBox* m_bridge;
    QLineEdit* m_bridgeDll;
    QLineEdit* m_bridgeAccount;
    QComboBox* m_priority;
    QCheckBox* m_logDebug;
    QCheckBox* m_gridHeaders;
    QCheckBox* m_pnlChart;
};
