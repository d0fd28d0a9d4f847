#pragma once
// The skeleton of an administrator management window's panel: a filter band on top and the
// list grid below (in place of the placeholder 1137), its looks kept in the panel's
// configuration section. A new panel derives from CMgmtPanelOf<its model> and writes its band
// as two tables (fields and buttons), its model (see MgmtModel.h: columns, filter, row rules),
// how the band is read into the filter ("Filter"), what a click on a row puts into the band,
// and its own commands. From here it gets the band built from its tables, the grid made and
// set up from the model's columns and settings, the channel's records handed to the model,
// the rows written through the grid, the idle repaint, the common commands ("Filter", "Clr",
// "Sort", "Fit", the totals button, "Config", "Print", "Export") for the buttons its band
// has, the right-click menu and the settings block read and written.
// GUI thread; a child of its window.

#include "ContextMenu.h"
#include "GridOwner.h"
#include "GridRowSink.h"

#include <QRect>
#include <QWidget>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CMgmtGrid;
class CWndFrm;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class MgmtModel;
struct MgmtFilterInput;
struct OrderFilterInput;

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
    // The band's controls: every panel keeps a field or button under the same id.
    static constexpr int IDC_STATUS = 1034;
    static constexpr int IDC_BRANCH = 1035;
    static constexpr int IDC_SYMBOL = 1026;
    static constexpr int IDC_ROUTE = 1309;
    static constexpr int IDC_TRADER = 1138;
    static constexpr int IDC_ACCOUNT = 1139;
    static constexpr int IDC_TOKEN = 1313;
    static constexpr int IDC_CATEGORY = 1337;
    static constexpr int IDC_ORDER_ID = 1495;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_CLEAR = 1312;
    static constexpr int IDC_SORT = 1311;
    static constexpr int IDC_FIT = 1369;
    // "Stat." or "Count".
    static constexpr int IDC_TOTALS = 1370;

    // The filter band's controls: a labelled edit, combo box (typed as well when editable)
    // or check box with its control id, and a button that runs the panel's command of its id.
    enum class BandKind
    {
        Edit,
        Combo,
        EditableCombo,
        Check,
    };
    // Where a combo box's entries come from besides its fixed ones.
    enum class BandList
    {
        None,
        // The branch codes and names.
        Branches,
        // An empty entry and the routes the order server reported.
        Routes,
    };
    struct BandField
    {
        const char* label;
        int id;
        QRect at;
        int labelWidth;
        BandKind kind;
        std::span<const char* const> entries = {};
        BandList list = BandList::None;
        // "Clr" leaves the field as it is.
        bool keptByClear = false;
    };
    struct BandButton
    {
        const char* text;
        int id;
        QRect at;
    };
    // The entries of the category box, and of a status box of open or canceled records.
    static constexpr const char* kCategories[] = {"Both", "Real", "Training"};
    static constexpr const char* kOpenStatuses[] = {"", "Open", "Canceled"};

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
    // A command of the panel, its menu or its window; true when handled. The common buttons
    // act only in a panel whose band has them.
    virtual bool OnCommand(int id);

    // The grid rebuilt from the store by the filter, columns sized to their contents.
    void FillGrid();
    // The band read into the filter: the grid rebuilt when it passed, else the refusal shown
    // (nothing when it is empty).
    void FillIfPassed(bool passed, const std::string& refusal = {});
    // "Clr": every combo box of the band back to its first entry and every edit emptied, but
    // the fields the band keeps.
    void OnClear();
    // The band emptied when reset, the trader and account names put in, then "Filter".
    void QueryFor(const char* trader, const char* account, int reset = 1);
    // "Sort": by the focus cell's column, the other way than the last sort of any panel of
    // the same section.
    void OnSort();
    // The totals button: the model's text in a message.
    void ShowTotals();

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
    // The rows were reordered (a sort): the model's row index follows.
    void OnRowsSorted();

    // The right-click menu: "Config", the panel's own items, "Print", "Export"; shown at the
    // cursor less 3 pixels each way. Its commands act on the record marked when it opened.
    void ShowContextMenu();
    // The data row a command acts on: the row of the record that was marked (the focus row)
    // when the command was chosen, found again through the model's row index by the key its
    // column 0 keeps, wherever live rows have moved it since; -1 when there is none or it has
    // left the grid.
    int MarkedRow() const;
    QMenu* GetContextMenu() const { return m_menu.Menu(); }

    long OnGridNotify(const st_GridNotify& notify) override;

protected:
    // A band field and the text a click on a row puts into it.
    using BandValues = std::vector<std::pair<int, std::string>>;

    // The panel's model.
    virtual MgmtModel& Model() = 0;
    virtual const MgmtModel& Model() const = 0;
    // What a click on the id of a data row puts into the band; none for no record.
    virtual BandValues RowClickValues(int /*row*/) const { return {}; }
    // A double click on a cell (row 0 and -1: the heading or outside the rows).
    virtual void OnRowDoubleClick(int /*row*/, int /*col*/) {}
    // The panel's items between "Config" and "Print": command id and text.
    virtual std::vector<std::pair<int, const char*>> MenuItems() const { return {}; }

    // Opens the panel, from its constructor once its model exists: the band from the tables
    // (the fields, then the buttons, the first of them the default), the grid's placeholder,
    // the settings read and the grid made and set up in its place.
    void Open(std::span<const BandField> fields, std::span<const BandButton> buttons);
    // The band's status, branch, symbol, route, trader, account and category into band.
    void ReadBand(MgmtFilterInput& band) const;
    // Those, the order id and the token: the band of the order and trade windows.
    OrderFilterInput ReadOrderBand() const;
    // What a click on a row of the order or trade window puts into the band.
    static BandValues OrderBandValues(const OrderFilterInput& values);

    // Selects the entry that starts with text; an editable box that has none shows the text.
    void SelectEntry(int id, const std::string& text);
    // The text of an edit or the current text of a combo box of the band, in Latin-1.
    std::string EditText(int id) const;
    std::string ComboText(int id) const;
    void SetEditText(int id, const std::string& text);

    void resizeEvent(QResizeEvent* event) override;

public:
    QLineEdit* GetEdit(int id) const;
    QComboBox* GetCombo(int id) const;
    QPushButton* GetButton(int id) const;
    QCheckBox* GetCheck(int id) const;

private:
    QWidget* AddBandField(const BandField& field);
    QPushButton* AddBandButton(const BandButton& button);
    void FillRouteCombo(int id);
    // Reads the settings, makes the grid in place of the placeholder and sets it up.
    void CreateGrid();
    // Sorts the grid's rows by the column (numerically or by text) and follows with the
    // index.
    void SortColumn(int col, bool ascending, bool numeric);
    // A left click on a cell: on a row's id, the band takes the row's values.
    void OnRowClick(int row, int col);
    // The key of the focus row's record, if any.
    std::optional<std::intptr_t> FocusKey() const;

    CWndFrm* m_owner;
    const char* m_section;
    std::span<const BandField> m_fields;

    CMgmtGrid* m_grid = nullptr;
    platform::ContextMenu m_menu{this};
    // While a menu command runs: the record marked when the menu opened (none: no row was).
    std::optional<std::optional<std::intptr_t>> m_menuMark;
};

// A panel over its model, which writes the panel's rows into the grid: opened from the
// band's tables once the model exists, and handing the model the records of its channel.
template <class M> class CMgmtPanelOf : public CMgmtPanel
{
public:
    M& GetModel() { return m_model; }

    void OnRecordChanged(void* record) override
    {
        m_model.OnRecordChanged(*static_cast<const typename M::RecordType*>(record));
    }

protected:
    CMgmtPanelOf(CWndFrm* owner, int templateId, std::span<const BandField> fields,
                 std::span<const BandButton> buttons)
        : CMgmtPanel(owner, templateId, M::kSection), m_model(*this)
    {
        Open(fields, buttons);
    }

    MgmtModel& Model() override { return m_model; }
    const MgmtModel& Model() const override { return m_model; }

    M m_model;
};
