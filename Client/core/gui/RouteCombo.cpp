// The system object's route combo box over the controls' combo adapter.
#include "CAdvComboBox.h"
#include "CSystem.h"

int CSystem::FillRouteCombo(QWidget* combo, int kind, char routeClass, bool listAll)
{
    CComboAdapter box(combo, kind);
    char shown[64];
    box.GetWindowText(shown, sizeof shown);
    box.ResetContent();
    for (const std::string& route : GetRouteList(routeClass, listAll))
        box.AddString(route);
    const int index = box.FindStringExact(-1, shown);
    if (index >= 0)
        box.SetCurSel(index);
    else
        box.SetWindowText(shown);
    return 1;
}
