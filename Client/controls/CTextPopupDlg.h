#pragma once

#include "BodyDragDialog.h"

#include <string>

class QPlainTextEdit;

// A small caption-less popup that shows a longer text below the control that opened it;
// dragging its body moves it. GUI thread; a child of its owner.
class CTextPopupDlg : public BodyDragDialog
{
public:
    static constexpr int kTextId = 1257;

    explicit CTextPopupDlg(QWidget* owner);

    void SetText(const std::string& text);
    std::string GetText() const;
    // Shows the popup at its own size with its top-left corner at the control's bottom-left.
    void ShowBelow(const QWidget* control);

private:
    QPlainTextEdit* m_text;
};
