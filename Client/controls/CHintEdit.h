#pragma once

#include "CRect.h"

#include <QLineEdit>

#include <string>

class CDC;

// An edit that shows a grey hint while it is empty. GUI thread.
class CHintEdit : public QLineEdit
{
public:
    static constexpr int kMaxHint = 49;

    CHintEdit() = default;

    // Takes the place of the dialog item with that id (same rectangle, id and tab order) and
    // the parent's font; style is the edit's window style.
    int CreateFromDlgItem(int id, QWidget* parent, unsigned style = 0);
    int Create(unsigned style, const CRect& rect, QWidget* parent, int id);
    void SetHintText(const std::string& text);
    const std::string& GetHintText() const { return m_hint; }

    // Draws the hint over the edit when it is empty.
    void PaintHint(CDC& dc) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ApplyStyle(unsigned style);

    std::string m_hint;
};
