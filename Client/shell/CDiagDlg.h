#pragma once
// The diagnostics dialog: the performance counters and trace, and a nudge for the socket
// message window's poll thread. GUI thread.

#include <QDialog>

class CDiagDlg : public QDialog
{
public:
    static constexpr int IDC_SHOW_COUNTERS = 1669;
    static constexpr int IDC_INIT_COUNTERS = 1670;
    static constexpr int IDC_QUOTE_SERVER = 1683;
    static constexpr int IDC_SHOW_TRACE = 1671;

    // Ctrl and a right click in this top-left corner of the main window open the dialog.
    static constexpr int kCorner = 16;

    explicit CDiagDlg(QWidget* parent = nullptr);
    int Run();
    // Watches frame (and its menu bar, which covers the corner) for the click that opens the
    // dialog.
    static void InstallOpener(QWidget* frame);
};
