#pragma once
// The skeleton of the administrator's record editors (accounts, traders, access rights): a
// form on the left, the list of stored records on the right, the buttons under the form.
//
// A new editor writes itself: the tables of its fields and buttons (and the command each
// button runs), how its editor model's form is shown in the fields and read back, its list's
// headings and row texts and how a row is keyed, and its order-session hooks.
// It gets from the skeleton: the fields, labels and buttons made from those tables and found
// by id; the list grid with its headings, selection, right-click menu and resizing; the person
// and address panels and the permission grid, when it has them; the list filled from a record
// store through its filter; rows found, added, rewritten and removed, or a row sink over the
// grid for a list model that writes its rows itself; and the commit flow (the OK/Cancel
// question and the message an editor leaves). Its frame is an AdminViewFrame of its kind; its
// editor model keeps the owner's person and addresses as OwnerParts and builds its list rows
// and filter with the helpers of RecordRows.h. An editor whose list is keyed by the record id
// in its first column is a RecordEditorViewOf its model, which adds selecting, clearing and
// the list's texts and export lines. The list stands beside the form (MakeList) or in a pane
// of its own that the frame places, under the form (MakeListPane).
// GUI thread; owns its controls.

#include "CCritLock.h"
#include "ContextMenu.h"
#include "GridOwner.h"
#include "OwnerParts.h"

#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CAddressPanel;
class CGridCtrl;
class GridRowSink;
class MgmtRowSink;
class CPermissionGrid;
class CPersonPanel;
class CResizeLayout;
struct PermissionItem;

class RecordEditorView : public QWidget, public controls::GridOwner
{
public:
    static constexpr int IDC_LIST = 1137;
    static constexpr int IDC_PERMISSIONS = 1672;
    static constexpr int IDC_PERSON = 1081;
    static constexpr int IDC_ADDRESS1 = 1088;
    static constexpr int IDC_ADDRESS2 = 1087;
    static constexpr int IDC_CLEAR = 1045;
    static constexpr int IDC_FILTER = 1156;
    static constexpr int IDC_COMMIT = 1118;

    // A control of an editor's table: its id, the label left of it (a button's text; none
    // when null), and where.
    struct EditorControl
    {
        int id;
        const char* label;
        QRect rect;
    };
    // A button of an editor's table and the editor's command it runs.
    template <class View> struct Button
    {
        int id;
        const char* text;
        QRect rect;
        void (View::*run)();
    };
    // Where the panels go: the person panel with its label at personTop, the two address
    // panels under it, 34 apart and fieldWidth wide like it; the permission grid from the left
    // edge at permissionsTop, permissionsHeight high; and the list.
    struct PanelPlaces
    {
        const char* personLabel;
        int personTop;
        int fieldWidth;
        int permissionsTop;
        int permissionsHeight;
        QRect list;
    };
    // The list grid's make-up.
    struct ListShape
    {
        std::span<const char* const> headings;
        int fixedColumns = 0;
        // A click on a grey cell of the fixed columns selects its row too.
        bool fixedColumnSelection = false;
        // The header sort compares numbers as numbers.
        bool numericSort = false;
        // The columns widen to fill the grid after each fill.
        bool fitColumns = false;
        // A click on a heading sorts the rows.
        bool headerSort = true;
    };

    ~RecordEditorView() override;

    QWidget* Item(int id) const;
    CGridCtrl* Grid() const { return m_grid; }
    CPermissionGrid* Permissions() const { return m_permissions; }
    CPersonPanel* PersonPanel() const { return m_person; }
    CAddressPanel* AddressPanel(int n) const { return n == 1 ? m_address1 : m_address2; }

    // Shows the selected row's record in the form.
    virtual void OnSelChanged() = 0;
    // The list's pop-up menu at the global point.
    void OnGridRClick(QPoint globalPoint);
    long OnGridNotify(const st_GridNotify& notify) override;

    QSize sizeHint() const override;

protected:
    // width, height: the form's designed size; fieldLeft: where the fields begin, right of
    // their labels.
    RecordEditorView(int width, int height, int fieldLeft);

    void resizeEvent(QResizeEvent* event) override;

    // Places widget by control: its geometry, its id and, when the control has one, its label.
    template <class W> W* Place(W* widget, const EditorControl& control)
    {
        PlaceWidget(widget, control);
        return widget;
    }
    template <class W> void MakeAll(std::span<const EditorControl> controls)
    {
        for (const EditorControl& control : controls)
            Place(new W(this), control);
    }
    template <class View> void MakeButtons(std::span<const Button<View>> buttons)
    {
        auto* view = static_cast<View*>(this);
        for (const Button<View>& button : buttons)
            MakeButton(EditorControl{button.id, button.text, button.rect},
                       [view, run = button.run] { (view->*run)(); });
    }
    void MakeButton(const EditorControl& control, std::function<void()> run);
    // The person, address and permission panels, and the place of the list.
    void MakePanels(const PanelPlaces& places, const PermissionItem* permissions);
    // The person panel and addresses (1 or 2) address panels in place of the IDC_PERSON and
    // IDC_ADDRESS1, IDC_ADDRESS2 placeholders.
    void MakeOwnerPanels(int addresses);
    // The list grid in place of the IDC_LIST placeholder.
    void MakeList(const ListShape& shape);
    // The list grid filling a pane of its own, size wide and high, for the frame to place.
    QWidget* MakeListPane(const ListShape& shape, QSize size);
    // The list's rows for a list model that writes them itself (made on first use, after the
    // list).
    MgmtRowSink& ListRows();
    // The labels made from here on are height high, level with their control's top (0: as
    // high as the control).
    void SetLabelHeight(int height) { m_labelHeight = height; }
    // The layout, for a view with its list beside the form: the list stretches, the
    // permission grid grows down, the buttons of moveDown follow the bottom edge; the view
    // keeps a minimum size.
    void AttachLayout(std::initializer_list<int> moveDown);

    // The texts of line edits and combo boxes.
    std::string ReadText(int id) const;
    void ShowText(int id, const std::string& text);
    // The combo boxes show their first entry.
    void SelectFirst(std::span<const int> ids);
    // A combo box of choices with shown selected (the first when it is not one of them).
    void ShowChoices(int id, std::span<const char* const> choices, const std::string& shown);
    // The panels' person and addresses, and showing them.
    OwnerParts ReadParts() const;
    void ShowParts(const OwnerParts& parts);

    // The data row selected in the list; -1 when none.
    int SelectedRow() const;
    // The record id in the first column of the selected row; false when no row is selected.
    bool SelectedId(std::int32_t& id) const;
    // The first data row for which is(row) holds; -1 when none.
    int FindRow(const std::function<bool(int row)>& is) const;
    // The first data row whose cell in column col reads text; -1 when none.
    int FindRowByText(int col, const std::string& text) const;
    // A record's row: row (-1 none, so one is added) is written by write and redrawn; when the
    // record is gone its row is removed instead.
    void PutRow(int row, bool gone, const std::function<void(int row)>& write);
    // Writes a row's texts, the columns inMask admits only.
    void WriteTexts(int row, std::span<const std::string> texts,
                    const std::function<bool(int col)>& inMask);
    // The row of an editor's record in a list keyed by the id in its first column: its texts
    // from Editor::RowTexts, the columns of a change under mask from Editor::ColumnInMask.
    template <class Editor, class Record>
    void WriteRecordRow(int row, const Record& record, std::uint32_t mask)
    {
        WriteTexts(row, Editor::RowTexts(record, mask, true),
                   [mask](int col) { return Editor::ColumnInMask(col, mask); });
    }
    template <class Editor, class Record>
    void PutRecordRow(std::int32_t id, const Record& record, std::uint32_t mask, bool gone)
    {
        PutRow(FindRowByText(0, std::to_string(id)), gone,
               [&](int row) { WriteRecordRow<Editor>(row, record, mask); });
    }
    template <std::size_t N> std::array<std::string, N> GridRowTexts(int row) const
    {
        std::array<std::string, N> texts;
        for (std::size_t col = 0; col < N; ++col)
            texts[col] = CellText(row, static_cast<int>(col));
        return texts;
    }
    // The list emptied and refilled with a row for each record of store that pass admits,
    // written by write; then its columns sized. Reads the store under its lock.
    template <class Map, class Pass, class Write> void FillRows(Map& store, Pass pass, Write write)
    {
        BeginFill();
        {
            ScopedLock<Map> hold(store);
            for (auto* node = store.GetFirst(); node; node = store.GetNext(node))
            {
                if (pass(*node->value))
                    write(AddRow(), *node->value);
            }
        }
        EndFill();
    }

    // The list refilled with the records of store that filter passes for the logged-on
    // trader, each row written whole (mask: every field).
    template <class Editor, class Map, class Filter>
    void FillRecordRows(Map& store, const Filter& filter, std::uint32_t mask)
    {
        const std::int32_t logonFlags = LogonFlags();
        FillRows(
            store, [&](const auto& record) { return filter.Match(record, logonFlags); },
            [&](int row, const auto& record) { WriteRecordRow<Editor>(row, record, mask); });
    }

    // An editor's commit: save runs it and may leave a message, which is shown.
    static void RunCommit(const std::function<void(std::string& message)>& save);
    // A question with OK and Cancel (exclamation when warn, else question); true for OK.
    static bool Confirm(const std::string& text, bool warn);

private:
    // The logged-on trader's flag word.
    static std::int32_t LogonFlags();
    void PlaceWidget(QWidget* widget, const EditorControl& control);
    void SetUpList(const ListShape& shape);
    std::string CellText(int row, int col) const;
    int AddRow();
    void BeginFill();
    void EndFill();

    int m_width;
    int m_height;
    int m_fieldLeft;
    int m_labelHeight = 0;
    bool m_fitColumns = false;
    CGridCtrl* m_grid = nullptr;
    CPermissionGrid* m_permissions = nullptr;
    CPersonPanel* m_person = nullptr;
    CAddressPanel* m_address1 = nullptr;
    CAddressPanel* m_address2 = nullptr;
    std::unique_ptr<CResizeLayout> m_layout;
    std::unique_ptr<GridRowSink> m_rows;
    platform::ContextMenu m_menu{this};
};

// A record editor over its editor model Model (Clear, Select(id), and the static row texts,
// column mask and export line of its list), listing records by the id in the first column.
// The view writes FillForm, which shows the model's form.
template <class Model> class RecordEditorViewOf : public RecordEditorView
{
public:
    const Model& Editor() const { return m_editor; }

    // Shows the model's working copy in the form.
    virtual void FillForm() = 0;

    // Shows the selected row's record in the form.
    void OnSelChanged() override
    {
        std::int32_t id = 0;
        if (!SelectedId(id))
            return;
        m_editor.Select(id);
        FillForm();
    }
    // "Clr": an empty form, its choice boxes at their first entry.
    void OnClear()
    {
        m_editor.Clear();
        FillForm();
        SelectFirst(m_firstChoices);
    }
    // The texts of a list row, as the export writes them (for a model with a column count).
    auto RowTexts(int row) const { return GridRowTexts<Model::kColumnCount>(row); }
    // The export line of a list row (for a model with an export line).
    std::string ExportLine(int row) const { return Model::ExportLine(RowTexts(row)); }

protected:
    // firstChoices: the choice boxes that a cleared form shows at their first entry.
    RecordEditorViewOf(int width, int height, int fieldLeft,
                       std::initializer_list<int> firstChoices)
        : RecordEditorView(width, height, fieldLeft), m_firstChoices(firstChoices)
    {
    }

    Model m_editor;

private:
    std::vector<int> m_firstChoices;
};
