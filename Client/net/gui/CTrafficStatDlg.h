#pragma once
// The traffic statistics dialog: for the order connection and the two quote connections,
// whether each is connected, where it points and what it has moved, refreshed once a second
// while open. One modal run; GUI thread; owns its grid and timer.

#include "st_TrafficStat.h"

#include <QDialog>

class CGridCtrl;
class QTimer;

class CTrafficStatDlg : public QDialog
{
public:
    static constexpr int kGridId = 1835;
    static constexpr int kOkId = 1;
    static constexpr int kColumns = 11;
    static constexpr int kRefreshMs = 1000;

    explicit CTrafficStatDlg(QWidget* parent = nullptr);

    CGridCtrl& Grid() { return *m_grid; }
    // Fills the three rows from the connections and redraws.
    void Refresh();
    const QTimer& Timer() const { return *m_timer; }

private:
    void FillRow(int row, const net::ConnTraffic& conn);

    CGridCtrl* m_grid;
    QTimer* m_timer;
};

int RunTrafficStatDlg();
