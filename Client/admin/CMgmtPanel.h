#pragma once
// The panel of an administrator management window: a filter band of the panel's own on top
// and the list grid below (in place of the placeholder 1137), its looks kept in the panel's
// configuration section. The base builds the grid from the panel's column table and settings,
// writes the rows the panel's model hands it, repaints through its window's idle update,
// offers "Config", "Print" and "Export" on a right click and runs the configuration dialog.
// Each panel adds its filter, buttons and commands. GUI thread; a child of its window.

#include "ContextMenu.h"
#include "GridOwner.h"
#include "GridRowSink.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CMgmtGrid;
class CWndFrm;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct MgmtSettings;

class CMgmtPanel : public QWidget, public controls::GridOwner, public GridRowSink
{
public:
    static constexpr int IDC_GRID = 1137;
    static constexpr int ID_CONFIG = 32891;
    static constexpr int ID_PRINT = 32895;
    static constexpr int ID_EXPORT = 32893;
    // Ctrl+P.
    static constexpr int ID_FILE_PRINT = 57607;
    // Where the grid sits in the panel: left and right margin, and the top below the band.
    static constexpr int kGridMargin = 3;
    static constexpr int kGridTop = 60;

    CMgmtPanel(CWndFrm* owner, int templateId, const char* section);
    ~CMgmtPanel() override;

    CMgmtGrid* GetGrid() const { return m_grid; }
    const char* GetSection() const { return m_section; }
    // The window that hosts the panel.
    CWndFrm* GetOwnerWnd() const { return m_owner; }

    // The panel's records: what the window's event channel delivers.
    virtual void OnRecordChanged(void* record) = 0;
    // "Filter": Enter runs it as well.
    virtual void OnFilter() = 0;
    // A command of the panel, its menu or its window; true when handled.
    virtual bool OnCommand(int id);

    // The grid's heading row and columns from the settings; the font (and the grid's
    // background) only when asked and a font is set. The grid is left with its heading only.
    void SetupGrid(bool applyFont);
    // "Config": the configuration dialog over a copy of the settings; after OK the panel
    // takes them, empties the grid and writes them to its section.
    void OnConfig();
    // "Fit": the columns sized to every row.
    void OnFit();
    // The window closes: "COLWidth" goes back as it was read.
    void OnClose();
    // The window's idle update: one repaint for the events since the last.
    void Repaint();
    // The rows were reordered (a sort): the panel's row index follows.
    virtual void OnRowsSorted() = 0;

    // The right-click menu: "Config", the panel's own items, "Print", "Export"; shown at the
    // cursor less 3 pixels each way. Its commands act on the record marked when it opened.
    void ShowContextMenu();
    // The data row a command acts on: the row of the record that was marked (the focus row)
    // when the command was chosen, found again by the record's key in column 0 (the panels
    // that keep their key there), wherever live rows have moved it since; -1 when there is
    // none or it has left the grid.
    int MarkedRow() const;
    QMenu* GetContextMenu() const { return m_menu.Menu(); }

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    // The settings the panel's model keeps.
    virtual MgmtSettings& Settings() = 0;
    // The column headings by id (index id - 1), in table order.
    virtual std::vector<std::string> ColumnTitles() const = 0;
    // Whether the panel keeps a row cap ("MAXROWCOUNT").
    virtual bool HasRowCap() const { return false; }
    // The panel's model drops its rows (the grid was emptied).
    virtual void OnRowsCleared() = 0;
    // A left click on a cell.
    virtual void OnRowClick(int /*row*/, int /*col*/) {}
    // A double click on a cell (row 0 and -1: the heading or outside the rows).
    virtual void OnRowDoubleClick(int /*row*/, int /*col*/) {}
    // The panel's items between "Config" and "Print": command id and text.
    virtual std::vector<std::pair<int, const char*>> MenuItems() const { return {}; }

    // Reads the settings, makes the grid in place of the placeholder and sets it up, after
    // the panel's controls exist: steps 3 to 8 of opening the panel.
    void CreateGrid();
    // The placeholder of the grid, for the panel's constructor.
    void AddGridPlaceholder();
    // Sorts the grid's rows by the column (numerically or by text) and follows with the
    // index.
    void SortColumn(int col, bool ascending, bool numeric);

    // The filter band's controls: a labelled edit, combo box (typed as well when editable)
    // or check box with its control id, and a button that runs the panel's command of its id.
    enum class BandKind
    {
        Edit,
        Combo,
        EditableCombo,
        Check,
    };
    QWidget* AddBandField(const char* label, int id, QRect at, int labelWidth, BandKind kind);
    QPushButton* AddBandButton(const char* text, int id, QRect at);
    // The route box: an empty entry and the routes the order server reported.
    void FillRouteCombo(int id);
    // Selects the entry that starts with text; an editable box that has none shows the text.
    void SelectEntry(int id, const std::string& text);
    // The text of an edit or the current text of a combo box of the band, in Latin-1.
    std::string EditText(int id) const;
    std::string ComboText(int id) const;
    void SetEditText(int id, const std::string& text);
    // What column 0 of each data row keeps, top to bottom (after a sort).
    std::vector<std::intptr_t> RowKeys() const;
    // "Sort": the focus cell's column, the other way than the last sort of ascending's panels;
    // by number when numeric says so of the grid column.
    template <class Numeric> void SortFocusColumn(bool& ascending, Numeric numeric)
    {
        const int col = FocusColumn();
        if (col < 0)
            return;
        ascending = !ascending;
        SortColumn(col, ascending, numeric(col));
    }
    int FocusColumn() const;

    void resizeEvent(QResizeEvent* event) override;

public:
    QLineEdit* GetEdit(int id) const;
    QComboBox* GetCombo(int id) const;
    QPushButton* GetButton(int id) const;
    QCheckBox* GetCheck(int id) const;

private:
    CWndFrm* m_owner;
    const char* m_section;
    // The key of the focus row's record, if any.
    std::optional<std::intptr_t> FocusKey() const;

    CMgmtGrid* m_grid = nullptr;
    platform::ContextMenu m_menu{this};
    // While a menu command runs: the record marked when the menu opened (none: no row was).
    std::optional<std::optional<std::intptr_t>> m_menuMark;
};
