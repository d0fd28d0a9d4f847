#pragma once
// A MgmtRowSink over a CGridCtrl: the list windows' models write their rows through it. A
// rewritten row repaints its strip; an insertion or removal asks the owner's repaint (the
// whole grid, later) since the rows below moved, and until that repaint has run a rewritten
// row asks nothing more of the grid (its strip is in the whole). GUI thread; the grid belongs
// to its window.

#include "MgmtRowSink.h"

#include <functional>

class CGridCtrl;

class GridRowSink : public MgmtRowSink
{
public:
    // repaint: called when rows were inserted or removed; empty repaints the grid at once.
    explicit GridRowSink(CGridCtrl* grid = nullptr, std::function<void()> repaint = {});

    int InsertRow(int before) override;
    void DeleteRow(int row) override;
    void DeleteDataRows() override;
    int GetRowCount() const override;
    void SetText(int row, int col, const std::string& text) override;
    void SetRowKey(int row, std::intptr_t key) override;
    void SetRowColours(int row, COLORREF text, COLORREF back) override;
    void RowsChanged(int row, bool inserted) override;

protected:
    // For an owner that makes its grid after the sink.
    void AttachGrid(CGridCtrl* grid, std::function<void()> repaint);
    // The owner's repaint of the whole grid has run.
    void WholeRepainted() { m_wholePending = false; }

private:
    CGridCtrl* m_grid;
    std::function<void()> m_repaint;
    // The owner's repaint was asked for and has not run yet.
    bool m_wholePending = false;
};
