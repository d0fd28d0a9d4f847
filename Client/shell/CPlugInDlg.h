#pragma once
// The plug-in manager (Setup > Plug In...): the configured plug-in libraries of section
// "PELPLUGIN" in a grid, a button to add a library and one to delete the selected row. OK
// rewrites keys "0" to "9"; changes take effect at the next start. GUI thread.

#include <QDialog>

#include <string>
#include <vector>

class CGridCtrl;
class QPushButton;

class CPlugInDlg : public QDialog
{
public:
    static constexpr int IDC_GRID = 1137;
    static constexpr int IDC_ADD = 1405;
    static constexpr int IDC_DELETE = 1478;
    static constexpr int kMaxPlugIns = 10;

    explicit CPlugInDlg(QWidget* parent = nullptr);

    // Runs the dialog through the prompt service; on OK the paths are written.
    int Run();

    // The paths of every non-empty key "0" to "9", in key order.
    static std::vector<std::string> ReadPaths();
    // Writes paths to keys "0" to "9" ("" for the keys past the last path).
    static void WritePaths(const std::vector<std::string>& paths);

    // The paths the grid shows now.
    std::vector<std::string> GetPaths() const;
    CGridCtrl* GetGrid() const { return m_grid; }

    void OnAdd();
    void OnDelete();
    void accept() override;

private:
    void AddRow(const std::string& path);
    void Renumber();

    CGridCtrl* m_grid;
    QPushButton* m_add;
};
