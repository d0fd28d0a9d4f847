#include "AdminGridMenu.h"

#include "CGridCtrl.h"

#include <QMenu>

void AdminGridMenu::Run(QWidget* parent, CGridCtrl* grid, QPoint globalPoint)
{
    QMenu menu(parent);
    QAction* print = menu.addAction(QStringLiteral("Print"));
    QAction* exportCsv = menu.addAction(QStringLiteral("Export"));
    QAction* chosen = menu.exec(globalPoint - QPoint(3, 3));
    if (chosen == print)
        grid->Print();
    else if (chosen == exportCsv)
        grid->ExportCsv();
}
