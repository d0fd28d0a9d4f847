#pragma once
// The short list: symbols the trader types into the first column, each with the market
// letter, high-risk mark and shortable quantity the order server reports. The grid always
// ends with an empty row for the next symbol. At most one is open; it takes no symbol drops.
// GUI thread; owns its grid.

#include "CWndFrm.h"
#include "ContextMenu.h"
#include "GridOwner.h"

#include <string>

class CGridCtrl;
class QMenu;
struct st_Shortable;

class wndSymbol : public CWndFrm, public controls::GridOwner
{
public:
    static const WndClass kClass;
    static constexpr int kIconId = 303;
    static constexpr int ID_EXPORT = 32893;
    static constexpr unsigned kBackground = 0xFFFFFF;
    static constexpr unsigned kTextColour = 0;

    wndSymbol();
    ~wndSymbol() override;

    const WndClass* GetRuntimeClass() const override { return &kClass; }

    // Rewrites every row of the record's symbol; 1.
    int UpdateSymbolRow(const st_Shortable& record);

    CGridCtrl* GetGrid() const { return m_grid; }
    QMenu* GetContextMenu() const;
    // The body rows as text: cells joined by "|", a line each.
    std::string Dump() const;

    bool OnCommand(int id) override;
    long OnGridNotify(const st_GridNotify& notify) override;
    // Symbol drops are refused.
    int OnDragEnter(const QMimeData* mime) override;
    int OnDrop(const QMimeData* mime) override;

private:
    void OnEndEdit(int row, int column);
    // Colours the row's cells and makes columns 1 to 3 read-only.
    void PrepareRow(int row);

    CGridCtrl* m_grid;
    platform::ContextMenu m_menu{this};
    std::string m_editText;
};
