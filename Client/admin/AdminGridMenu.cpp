#include "AdminGridMenu.h"

#include "CGridCtrl.h"
#include "Prompts.h"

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

bool AdminGridMenu::ChooseTextFile(const char* title, std::string& path)
{
    platform::FileRequest request;
    request.open = false;
    request.title = title;
    request.flags = OFN_OVERWRITEPROMPT;
    request.filter = "text file(*.txt)|*.txt *.TXT||";
    request.defaultExt = "txt";
    return platform::ChooseFile(request, path);
}
