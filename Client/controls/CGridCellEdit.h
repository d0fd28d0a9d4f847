#pragma once

#include "CRect.h"

#include <QLineEdit>

#include <string>

class CGridCtrl;

// Alignment styles of the editor, as the cell's format asks for them.
constexpr unsigned ES_LEFT = 0x0;
constexpr unsigned ES_CENTER = 0x1;
constexpr unsigned ES_RIGHT = 0x2;

// The editor a grid places over a cell to edit its text. It takes every key itself, so a
// dialog around the grid keeps neither Return, Escape nor Tab; it grows as the text grows and
// reports the text and the key that ended the edit to the grid once, when it loses the focus.
// GUI thread; a child of the grid's client area, deleted after it closes.
class CGridCellEdit : public QLineEdit
{
public:
    CGridCellEdit(CGridCtrl* grid, const CRect& rect, unsigned style, int id, int row, int col,
                  const char* initText, unsigned firstKey);

    // Reports the edit to the grid (once) and closes the editor.
    void EndEdit();
    // Types a character as if the user had, for an edit that is already open.
    void SendChar(unsigned character);
    // The grid goes away: nothing is reported any more.
    void Abandon() { m_bEnded = true; }
    int GetLastKey() const { return m_nLastChar; }
    const CRect& GetEditRect() const { return m_Rect; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Records the key that ends the edit and gives the focus back to the grid.
    void Leave(int key, Qt::KeyboardModifiers keys);
    void Grow();

    CGridCtrl* m_pGrid;
    std::string m_sInitText;
    int m_nRow;
    int m_nCol;
    int m_nLastChar = 0;
    Qt::KeyboardModifiers m_lastKeys;
    bool m_bExitOnArrows;
    bool m_bEnded = false;
    CRect m_Rect;
};
