#pragma once
// The basket window's loader panel: a list of basket definition files, "Browse..." to pick
// one and "Load" to read it into the predefined orders, each loaded order appended to the
// window's grid as its line is read. Keeps nothing between loads but its list of paths.
// GUI thread.

#include "BasketPanel.h"

#include <string>

class QComboBox;

class CBasketLoaderPanel : public BasketPanel
{
public:
    static constexpr int kTemplateId = 393;
    static constexpr int kHeight = 60;
    static constexpr int IDC_FILE = 1781;
    static constexpr int IDC_BROWSE = 1782;
    static constexpr int IDC_LOAD = 1794;
    // The longest path the list takes.
    static constexpr int kMaxPath = 499;

    CBasketLoaderPanel(frmPerDefOrder& window, QWidget* parent);

    // "Browse...": the chosen file selected in the list, added when no entry matches.
    void OnBrowse();
    // "Load": the file the list shows.
    void OnLoad();
    // Reads the file into the manager and the window's grid; stops at the first bad line,
    // keeping what the lines before it loaded. The number of orders loaded.
    int LoadFile(const std::string& path);

    QComboBox* GetFileBox() const { return m_file; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QComboBox* m_file;
};
