#pragma once

#include "CGridCellBase.h"

#include <QPointer>

#include <memory>
#include <string>

// The ordinary cell: text (Latin-1 bytes), image, user value, format, colours, font and
// margin, each of which may be left to the grid's default cell. GUI thread; owned by its grid.
class CGridCell : public CGridCellBase
{
public:
    CGridCell() = default;

    void SetText(const char* text) override { m_strText = text != nullptr ? text : ""; }
    void SetImage(int image) override { m_nImage = image; }
    void SetData(std::intptr_t data) override { m_lParam = data; }
    void SetFormat(unsigned format) override { m_nFormat = format; }
    void SetTextColour(COLORREF colour) override { m_crFgClr = colour; }
    void SetBackColour(COLORREF colour) override { m_crBkClr = colour; }
    void SetFont(const LOGFONT* font) override;
    void SetMargin(int margin) override { m_nMargin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }
    void SetCoords(int /*row*/, int /*col*/) override {}

    const char* GetText() const override { return m_strText.c_str(); }
    int GetImage() const override { return m_nImage; }
    std::intptr_t GetData() const override { return m_lParam; }
    unsigned GetFormat() const override;
    COLORREF GetTextColour() const override { return m_crFgClr; }
    COLORREF GetBackColour() const override { return m_crBkClr; }
    const LOGFONT* GetFont() const override;
    // A cell with a font of its own answers with one font object shared by all such cells,
    // rebuilt at every call: use it before asking again.
    const CFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    QWidget* GetEditWnd() const override;
    int GetMargin() const override;

    bool IsDefaultFont() const override { return m_plfFont == nullptr; }
    bool IsEditing() const override { return m_bEditing; }

    // Opens the in-place editor over rect, or types the character into the open one.
    bool Edit(int row, int col, CRect rect, CPoint point, int id, unsigned character) override;
    void EndEdit() override;
    void Reset() override;
    void OnEndEdit() override;

protected:
    std::string m_strText;
    std::intptr_t m_lParam = 0;
    int m_nImage = -1;
    unsigned m_nFormat = controls::kFormatDefault;
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    std::unique_ptr<LOGFONT> m_plfFont;
    int m_nMargin = -1;
    bool m_bEditing = false;
    CGridCtrl* m_pGrid = nullptr;
    // The open editor; it deletes itself once it closes, so the cell never holds it longer.
    QPointer<QWidget> m_pEditWnd;
};
