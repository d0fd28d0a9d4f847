#pragma once
// The "Frame Window Configure" dialog of a window: always on top, no title bar, and buttons
// that pop the window out or dock it, close, move or configure it. Runs through the prompt
// service. GUI thread.

#include <QDialog>

class CWndFrm;
class QCheckBox;

class CFrameCfgDlg : public QDialog
{
public:
    // Answers besides Cancel.
    static constexpr int kCommit = 1;
    static constexpr int kPopup = 100; // "Popup" or "MDI child": pop out or dock
    static constexpr int kClose = 101;
    static constexpr int kMove = 102;
    static constexpr int kConfig = 103;

    explicit CFrameCfgDlg(CWndFrm* wnd);

    int Run();
    // The flags of the check boxes (always on top, no title bar).
    int GetFlags() const;
    void SetFlags(int flags);

private:
    QCheckBox* m_topMost;
    QCheckBox* m_noTitleBar;
};
