#pragma once

#include "CFont.h"
#include "CGridCell.h"

// What a cell of one kind (normal, fixed row, fixed column, corner) shows when it leaves a
// value unset, and the size new rows and columns get. Read-only; ignores data and state.
// GUI thread; a member of its grid.
class CGridDefaultCell : public CGridCell
{
public:
    // Single-line, vertically centred, end ellipsis; the system's message font.
    CGridDefaultCell();

    void SetData(std::intptr_t /*data*/) override {}
    void SetState(unsigned /*state*/) override {}
    unsigned GetState() const override { return m_nState | controls::kCellReadOnly; }
    unsigned GetFormat() const override { return m_nFormat; }
    int GetMargin() const override { return OwnMargin(); }
    // Also re-measures the default size and margin in the new font.
    void SetFont(const LOGFONT* font) override;
    const LOGFONT* GetFont() const override { return OwnFont(); }
    const CFont* GetFontObject() const override { return &m_Font; }

    virtual unsigned GetStyle() const { return m_dwStyle; }
    virtual void SetStyle(unsigned style) { m_dwStyle = style; }
    virtual int GetWidth() const { return m_Size.cx; }
    virtual int GetHeight() const { return m_Size.cy; }
    virtual void SetWidth(int width) { m_Size.cx = width; }
    virtual void SetHeight(int height) { m_Size.cy = height; }

private:
    CSize m_Size{30, 10};
    CFont m_Font;
    unsigned m_dwStyle = 0;
};
