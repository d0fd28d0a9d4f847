#pragma once
// The trader editor's form view: the trader list with its filter, one trader's form with its
// person, addresses, permission and feed flags and expiry date, and the buttons that commit
// it and edit its extra branches. The editor model decides; the view routes and shows. GUI
// thread; owns its controls.

#include "CPermissionGrid.h"
#include "RecordEditorView.h"
#include "TraderEditor.h"

class viewTrader : public RecordEditorViewOf<TraderEditor>
{
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_EXTRA_BRANCHES = 1700;
    // The first server version that carries traders as 1105 with their expiry date.
    static constexpr int kExpireVersion = 550;

    viewTrader();

    void OnInitialUpdate();

    // The order session's hook, through the open frame's view.
    static void OnTraderChanged(const st_Trader& trader);

    void ShowTraderByName(const char* name);
    void FillForm() override;
    void SetRow(const st_Trader& trader, std::uint32_t mask);
    void OnFilter();
    void OnSave();
    void OnExtraBranches();

    TraderForm ReadForm() const;
    TraderEditor::Words ReadWords() const;

    // The trader permission table over the flag word and the three rights words, ended by a
    // 0 bit.
    static const PermissionItem kTraderPermissions[];
};
