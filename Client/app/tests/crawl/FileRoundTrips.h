#pragma once
// What the user saves through the program's file dialogs comes back as it was saved: the
// desktop saved, opened and saved again to the same bytes; a basket saved as a template and
// loaded back as the same rows; the hotkeys saved under a new name and browsed to after a key
// was taken out, back as they were; the day's report exported into a chosen folder. Everything
// goes through the menus, buttons and Qt's own file dialogs, into a scratch folder. A trip
// whose menu command this user does not have is left out. GUI thread; a robot script
// (UiTask.h).

#include "UiTask.h"

#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class CHotKeyCfgDlg;
class QMainWindow;
class QWidget;
class frmPerDefOrder;

namespace robot {

class FileRoundTrips
{
public:
    // configFolder: the program's configuration folder, where the hotkeys are saved.
    FileRoundTrips(QMainWindow* frame, std::string configFolder, std::string scratchFolder);

    UiTask<> Run();

    // The trips that went the whole way and found what was saved.
    int Completed() const { return m_completed; }
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    UiTask<> Desktop();
    UiTask<> Basket();
    UiTask<> Hotkeys();
    UiTask<> Report();

    // Loads a basket file into a basket window through its loader: the Load icon shows it,
    // "Browse..." picks the file, "Load" loads it; false when a step could not be done.
    UiTask<bool> LoadBasket(frmPerDefOrder* basket, std::string path);
    // Setup > Hot Key: the hotkeys' dialog it opened, or null.
    UiTask<CHotKeyCfgDlg*> OpenHotkeys();

    // Chooses entry of the menu bar's menu; false when it is not there or disabled.
    UiTask<bool> Command(QString menu, QString entry);
    // The file dialog that opens (or is open) answered with path; false when none came.
    UiTask<bool> AnswerFile(std::string path, std::string what);
    // Answers the message boxes that come, each with its first button, until none comes.
    UiTask<> AnswerBoxes();
    // Clicks a widget found by its control id in root; false when there is none.
    UiTask<bool> Press(QWidget* root, int id, std::string what);

    void Problem(const std::string& what);
    void Compare(const std::string& what, const std::string& saved, const std::string& loaded);

    QPointer<QMainWindow> m_frame;
    std::string m_config;
    std::string m_scratch;
    int m_completed = 0;
    std::vector<std::string> m_problems;
};

} // namespace robot
