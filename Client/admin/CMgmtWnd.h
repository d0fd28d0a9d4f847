#pragma once
// The window of an administrator management panel: a small trading window that hosts the
// panel in its whole client area, listens on the panel's event channel from creation to
// destruction, passes "Config" and the print and export commands to the panel, runs "Filter"
// on Enter and ignores Esc. It keeps nothing in desktop files beyond its layout, so a restored
// window opens with an empty grid. GUI thread; owns its panel.

#include "CWndFrm.h"

class CMgmtPanel;

class CMgmtWnd : public CWndFrm
{
public:
    ~CMgmtWnd() override;

    CMgmtPanel* GetPanel() const { return m_panel; }

    bool OnCommand(int id) override;
    bool PreTranslateMessage(QKeyEvent* event) override;
    // The grid repaints once for the events since the last pass.
    int OnIdleUpdate(int pass) override;

protected:
    // Call from the derived constructor with the panel it made (a child of this window).
    void Attach(CMgmtPanel* panel, int channel);
    void OnDestroy() override;

private:
    static int OnChannel(int channel, void* context, void* data, int argument);
    void Detach();

    CMgmtPanel* m_panel = nullptr;
    int m_channel = -1;
};
