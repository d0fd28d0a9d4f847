#pragma once
// A panel of the basket window: a child widget that keeps its height and a hidden flag. A
// hidden panel stays alive and is laid out at a height of 0. GUI thread.

#include <QWidget>

class frmPerDefOrder;

class BasketPanel : public QWidget
{
public:
    // parent is window itself, given as a widget.
    BasketPanel(frmPerDefOrder& window, QWidget* parent, int height, bool hidden)
        : QWidget(parent), m_window(window), m_height(height), m_hidden(hidden)
    {
    }

    int GetPanelHeight() const { return m_height; }
    bool IsPanelHidden() const { return m_hidden; }
    void SetPanelHidden(bool hidden) { m_hidden = hidden; }
    int VisibleHeight() const { return m_hidden ? 0 : m_height; }

protected:
    void SetPanelHeight(int height) { m_height = height; }

    frmPerDefOrder& m_window;

private:
    int m_height;
    bool m_hidden;
};
