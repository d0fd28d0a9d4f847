#pragma once
// The alert list: one row per alert item of the alert manager (name, symbol, state, whether
// triggered, the readable condition, the actions), refilled on every trigger-set and order
// event and on every size change; adds, edits and deletes items and silences their sounds.
// One at a time; GUI thread; owns its grid and its pop-up menu.

#include "CWndFrm.h"
#include "ContextMenu.h"
#include "GridOwner.h"

class CGridCtrl;

class wndAlert : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 316;
    static constexpr int ID_ALERT_DELETE = 32775;
    static constexpr int ID_ALERT_EDIT = 32776;
    static constexpr int ID_ALERT_ADD = 32777;
    static constexpr int ID_ALERT_SOUNDOFF = 32778;

    wndAlert();
    ~wndAlert() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }
    QSize sizeHint() const override;

    // Cuts the grid back to its heading and writes one row per item of the manager.
    void Fill();
    void OnAdd();
    // Edits the item of the row; refuse turns the trigger items of the order and basket
    // windows away.
    void OnEdit(int row, bool refuse);
    void OnDelete();
    bool OnCommand(int id) override;

    long OnGridNotify(const st_GridNotify& notify) override;
    static int OnTriggerSet(int channel, void* context, void* data, int argument);

    CGridCtrl* GetGrid() const { return m_grid; }
    QMenu* GetContextMenu() const { return m_menu.Menu(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnDestroy() override;

private:
    void WriteRow(int row, const struct st_Alert& item);
    void ShowMenu();

    CGridCtrl* m_grid;
    platform::ContextMenu m_menu{this};
    bool m_listening = false;
};
