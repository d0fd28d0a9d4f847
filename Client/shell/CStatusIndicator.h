#pragma once
// The connection indicator in the main frame's status bar: an optional mail icon, the order
// server's icon and the quote servers' icon, which move with the traffic. Double clicks open
// the mail or the traffic statistics. GUI thread.

#include "CPoint.h"

#include <QWidget>

#include <string>
#include <vector>

class CDC;

class CStatusIndicator : public QWidget
{
public:
    static constexpr int kMailIcon = 10;
    static constexpr int kIconStep = 16;
    // Tool numbers of the tooltips.
    static constexpr int kOrderTool = 1;
    static constexpr int kQuoteTool = 2;
    static constexpr int kMailTool = 3;

    explicit CStatusIndicator(QWidget* parent = nullptr);

    void SetMail(bool mail);
    bool HasMail() const { return m_mail; }
    // 48 pixels with the mail icon, 32 without.
    int GetIndicatorWidth() const { return m_mail ? 48 : 32; }

    struct Icon
    {
        int x;
        int index;
        int tool;
        bool operator==(const Icon&) const = default;
    };
    // The icons as they stand now, left to right.
    std::vector<Icon> GetIcons() const;
    std::string GetTip(int tool) const;
    // The tool under x, or 0.
    int HitTool(int x) const;
    // The status refresh (command 32807): lParam 1 the order connection changed, 2 a quote
    // connection, 0 a connection was dropped (both icons). Repaints the icons concerned.
    void Refresh(int lParam);
    // How many refreshes reached the icon of tool kOrderTool or kQuoteTool so far.
    int GetChangeCount(int tool) const;

    static void DrawIcon(CDC& dc, int index, CPoint at);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void RepaintTool(int tool);

    bool m_mail = false;
    int m_orderChanges = 0;
    int m_quoteChanges = 0;
};
