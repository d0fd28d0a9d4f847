#pragma once
// The panel of the administrator order window: the order filter band, its buttons, and the
// grid of every order that passes the filter, new ones on top. Decisions are the order model's;
// the panel reads its controls into it and acts on the grid's focus and selection. GUI thread;
// a child of its window, owning its controls.

#include "CMgmtPanel.h"
#include "OrderMgmtModel.h"

class COrderMgmtDlg : public CMgmtPanelOf<OrderMgmtModel>
{
public:
    static constexpr int IDD = 416;
    // The filter band's own field.
    static constexpr int IDC_TIF = 1819;
    // Buttons.
    static constexpr int IDC_CANCEL = 1169;
    static constexpr int IDC_CANCEL_ALL = 1308;
    static constexpr int IDC_CLOSE = 1207;
    static constexpr int IDC_CLOSE_ALL = 1208;
    // Menu command.
    static constexpr int ID_ADD_FILL = 33119;

    explicit COrderMgmtDlg(CWndFrm* owner);

    void OnFilter() override;
    bool OnCommand(int id) override;

    void OnCancel();
    void OnCancelAll();
    void OnCloseOrder();
    void OnCloseAll();
    void OnAddFill();

protected:
    BandValues RowClickValues(int row) const override;
    std::vector<std::pair<int, const char*>> MenuItems() const override;

private:
    static const BandField kFields[];
    static const BandButton kButtons[];

    OrderFilterInput ReadBand() const;
};
